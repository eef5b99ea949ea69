/*
 * Turns running totals into rates by dividing the difference between two successive samples by the
 * wall time between them, then formats the rates as text. CRateMeter keeps just the last sample,
 * so the caller's sampling interval is the averaging period.
 */
#include "clock/run_rates.h"

#include <sys/resource.h>

#include <charconv>

std::optional<RunRates> CRateMeter::Sample(const RunCounters& now) {
    std::optional<RunRates> rates;
    // This also guards the divisions below against a zero or negative time span.
    if (m_last && now.wallNs > m_last->wallNs) {
        const double seconds = static_cast<double>(now.wallNs - m_last->wallNs) * 1e-9;
        // Over 1 s, 100 ticks of 0.06 s give 100 ticks/s and a real-time factor of 6; 620,000,000
        // ns of CPU give 0.62 cores.
        rates = RunRates{
            static_cast<double>(now.ticks - m_last->ticks) / seconds,
            static_cast<double>(now.frames - m_last->frames) / seconds,
            (now.simTime - m_last->simTime) / seconds,
            static_cast<double>(now.cpuNs - m_last->cpuNs) * 1e-9 / seconds,
        };
    }
    // Stored even when no rates came out, so the next call measures from this sample.
    m_last = now;
    return rates;
}

long long ProcessCpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) {
        return static_cast<long long>(t.tv_sec) * 1'000'000'000LL +
               static_cast<long long>(t.tv_usec) * 1000LL;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

namespace {

// Fixed decimals, whatever the desktop's locale.
std::string Fixed(double value, int decimals) {
    char buffer[48];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string StatsLine(const RunRates& rates) {
    return "ticks/s " + Fixed(rates.ticksPerSecond, 1) + "  frames/s " +
           Fixed(rates.framesPerSecond, 1) + "  real time " + Fixed(rates.realTimeFactor, 2) +
           "x  cpu " + Fixed(rates.cores, 2) + " cores";
}

std::string StatusText(const RunRates& rates) {
    return Fixed(rates.ticksPerSecond, 0) + " ticks/s\n" + Fixed(rates.framesPerSecond, 0) +
           " frames/s\n" + Fixed(rates.realTimeFactor, 2) + "x real time";
}
