// Linked into every program of the sanitizer build. With AddressSanitizer
// beside it, GCC's UndefinedBehaviorSanitizer runtime takes no log_path from
// UBSAN_OPTIONS and writes its reports to standard error only, where the
// report of a program a test starts is lost. This hands the path to that
// runtime's own copy of the report setting, so that each report lands in a
// file of its own, as AddressSanitizer's do.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string logPathOf(const char *options)
{
    const std::string all = std::string(":") + options;
    const std::string key = ":log_path=";
    const size_t at = all.rfind(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    return all.substr(start, all.find(':', start) - start);
}

struct UndefinedReportPath {
    UndefinedReportPath()
    {
        const char *options = std::getenv("UBSAN_OPTIONS");
        if (!options)
            return;
        const std::string path = logPathOf(options);
        void *runtime = ::dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (path.empty() || !runtime)
            return;
        using SetPath = void (*)(const char *);
        if (auto set = reinterpret_cast<SetPath>(::dlsym(runtime, "__sanitizer_set_report_path")))
            set(path.c_str());
    }
};

const UndefinedReportPath reportPath;

} // namespace
