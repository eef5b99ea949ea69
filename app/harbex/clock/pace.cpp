/*
 * Converts a pace between its stored text, its label, the time between ticks and its place in the
 * offered list. SavePace writes what PaceText makes and LoadPace reads it with ParsePace, so the
 * two must keep agreeing. The clock pace is handled apart throughout, because its factor has no
 * meaning.
 */
#include "clock/pace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "params/settings_store.h"

namespace {

const char* const kSection = "Clock";
const char* const kKey = "PACE";
const char* const kClockText = "clock";

// One tick's simulated time, in nanoseconds.
constexpr double kTickTimeNs = 60'000'000.0;

}  // namespace

std::optional<Pace> ParsePace(const std::string& text) {
    if (text == kClockText)
        return Pace{};
    std::string number = text;
    // One trailing x is dropped, so "2x" reads as 2; "2xx" leaves an x unread and "x" leaves
    // nothing, and both are refused below.
    if (!number.empty() && (number.back() == 'x' || number.back() == 'X'))
        number.pop_back();
    double factor = 0.0;
    const char* const end = number.data() + number.size();
    // from_chars: the same reading whatever the desktop's locale.
    const auto [stop, error] = std::from_chars(number.data(), end, factor);
    if (number.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    // Written as a negated range so that NaN, which from_chars reads from "nan", fails the
    // comparisons and is refused too.
    if (!(factor >= kMinPaceFactor && factor <= kMaxPaceFactor))
        return std::nullopt;
    return Pace{false, factor};
}

std::string PaceText(const Pace& pace) {
    if (pace.clock)
        return kClockText;
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, pace.factor);
    return std::string(buffer, result.ptr);
}

std::string PaceLabel(const Pace& pace) {
    return pace.clock ? std::string("Clock") : PaceText(pace) + "x";
}

long long TickIntervalNs(const Pace& pace) {
    if (pace.clock)
        return kClockTickIntervalNs;
    // Factor 1 gives 60 ms, 4 gives 15 ms and 0.25 gives 240 ms; the factor must not be zero.
    return std::llround(kTickTimeNs / pace.factor);
}

const std::vector<Pace>& OfferedPaces() {
    static const std::vector<Pace> paces{{false, 0.25}, {false, 0.5}, {false, 1.0},
                                         {false, 2.0},  {false, 4.0}, {true, 1.0}};
    return paces;
}

Pace NeighbourPace(const Pace& pace, int direction) {
    const std::vector<Pace>& paces = OfferedPaces();
    // A pace that is not offered (from the command line) sits between the offered ones.
    const auto speed = [](const Pace& p) { return p.clock ? 1e9 : p.factor; };
    // The list runs slowest first, so the first match from the matching end is the nearest: from
    // 3, +1 gives 4 and -1 gives 2.
    if (direction > 0) {
        for (const Pace& p : paces) {
            if (speed(p) > speed(pace))
                return p;
        }
        return paces.back();
    }
    for (auto p = paces.rbegin(); p != paces.rend(); ++p) {
        if (speed(*p) < speed(pace))
            return *p;
    }
    return paces.front();
}

Pace LoadPace(SettingsStore& store) {
    return ParsePace(store.GetString(kSection, kKey, kClockText)).value_or(Pace{});
}

void SavePace(SettingsStore& store, const Pace& pace) {
    store.WriteString(kSection, kKey, PaceText(pace));
}
