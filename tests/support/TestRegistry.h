#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The test classes of this executable, each run in turn by main().
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static std::vector<Factory> &factories();

    template <typename T>
    struct Add {
        Add() { factories().push_back([] { return std::make_unique<T>(); }); }
    };

    // Gives the run a private HOME (the folder home) and runtime folder, so
    // that tests stay apart from the user and from each other, and the
    // offscreen platform unless one is set. Call before the application object.
    static void isolate(const QString &home);
    // Runs every registered class and returns the number of failures.
    // "Class::function" arguments pick functions of one class; other arguments
    // (options such as -v2) go to every class.
    static int runAll(const QStringList &arguments);
};
#define KELVO_REGISTER_TEST(Class) static TestRegistry::Add<Class> registered##Class;
