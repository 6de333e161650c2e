#pragma once
// What the in-process benchmarks share: the median time of repeated work, and
// one figure printed beside its target.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace BenchFigures {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of rounds runs of work, in milliseconds.
inline double medianMs(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

// "what  12.34 ms   target < 50 ms   PASS"; without a target the figure alone.
inline void reportMs(const char *what, double ms, double target = 0)
{
    if (target > 0)
        std::printf("%-52s %8.2f ms   target < %.0f ms   %s\n", what, ms, target, ms < target ? "PASS" : "MISS");
    else
        std::printf("%-52s %8.2f ms\n", what, ms);
}

} // namespace BenchFigures
