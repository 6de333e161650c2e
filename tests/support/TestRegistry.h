#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// The test classes of this executable, each run in turn by main().
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    struct Entry {
        QString name;
        Factory make;
    };
    static std::vector<Entry> &entries();

    template <typename T>
    struct Add {
        Add()
        {
            entries().push_back({QString::fromLatin1(T::staticMetaObject.className()),
                                 [] { return std::make_unique<T>(); }});
        }
    };

    // Gives the run a private HOME (the folder home) with its runtime folder,
    // configuration folder and installation record, so that tests stay apart
    // from the user, from the system and from each other, and the offscreen
    // platform unless one is set. Call before the application object.
    static void isolate(const QString &home);
    // Runs every registered class and returns the number of failures (at most
    // 127, so that the exit code never wraps to success).
    // A class name picks that whole class, "Class::function" one function of
    // it; other arguments (options such as -v2) go to every class.
    static int runAll(const QStringList &arguments);
    // The same from main()'s arguments, for a run without an application object.
    static int runAll(int argc, char **argv);

    // The whole of a test program's main(): isolate() in a temporary home,
    // the application object (an App), prepare (once the application is
    // there), then runAll().
    template <typename App>
    static int main(int argc, char **argv, const std::function<void()> &prepare = {})
    {
        QTemporaryDir home;
        if (!home.isValid())
            return 1;
        isolate(home.path());
        App app(argc, argv);
        if (prepare)
            prepare();
        return runAll(App::arguments());
    }
};
#define KELVO_REGISTER_TEST(Class) static TestRegistry::Add<Class> registered##Class;
