#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: the application object (offscreen), a private
// folder for the files an input becomes, and the staged installation.
namespace FuzzSupport {

// Makes the offscreen application object once; the widget targets need it.
void startApplication();
// Lets the work an input started elsewhere (pictures decoded on the thread
// pool) end and deliver its result, so that no input reaches into the next
// and nothing runs while the process ends.
void settle();
// A folder of this process, emptied of nothing: inputs overwrite their files.
QString workFolder();
// Writes bytes to name in the work folder and returns its path.
QString writeInput(const QString &name, const QByteArray &bytes);
QByteArray readFile(const QString &path);
QByteArray bytesOf(const uint8_t *data, size_t size);
// A folder of the staged installation (config/dda/ ...), copied once into the
// work folder so that nothing an input does reaches the build tree.
QString stagedFolder(const QString &relative);
// Ends the process so that the fuzzer reports the input, with the reason.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

} // namespace FuzzSupport

// The entry point of a target whose inputs may start work on the thread pool:
// each input runs through run(data, size), then that work settles.
#define KELVO_FUZZ_SETTLED_INPUT(run)                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) \
    {                                                                          \
        const int result = run(data, size);                                    \
        FuzzSupport::settle();                                                 \
        return result;                                                         \
    }

// The start of a target that needs nothing but the application object.
#define KELVO_FUZZ_APPLICATION_START()                      \
    extern "C" int LLVMFuzzerInitialize(int *, char ***) \
    {                                                       \
        FuzzSupport::startApplication();                    \
        return 0;                                           \
    }
