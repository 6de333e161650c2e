#pragma once
#include <QObject>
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
};
#define KELVO_REGISTER_TEST(Class) static TestRegistry::Add<Class> registered##Class;
