// How fast the window runs: ticks and frames per second, the simulated time against the wall
// clock, and the process's CPU, from counters sampled about once a second.
#pragma once

#include <optional>
#include <string>

struct RunRates {
    double ticksPerSecond = 0.0;
    double framesPerSecond = 0.0;
    double realTimeFactor = 0.0;  // simulated seconds per wall-clock second
    double cores = 0.0;           // CPU seconds of the whole process per wall-clock second
};

struct RunCounters {
    long long wallNs = 0;  // monotonic
    long long ticks = 0;
    long long frames = 0;
    double simTime = 0.0;
    long long cpuNs = 0;
};

class CRateMeter {
public:
    // The rates since the previous sample; none for the first one or when no time has passed.
    std::optional<RunRates> Sample(const RunCounters& now);

private:
    std::optional<RunCounters> m_last;
};

// The CPU time of this process so far, user and system, every thread.
long long ProcessCpuNs();

// "ticks/s 99.8  frames/s 30.0  real time 5.99x  cpu 0.62 cores", for `harbex --stats`.
std::string StatsLine(const RunRates& rates);
// The status line under the pace control, one value per line.
std::string StatusText(const RunRates& rates);
