// How the window schedules clock ticks: the window timer's own pace ("clock", a tick every
// 10 ms) or real time at a factor. Either way a tick advances the simulated time by 0.06 s.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SettingsStore;

struct Pace {
    bool clock = true;    // a tick every 10 ms, about 6 simulated seconds per second
    double factor = 1.0;  // otherwise: simulated seconds per wall-clock second, 0.25 to 4

    bool operator==(const Pace& other) const {
        return clock == other.clock && (clock || factor == other.factor);
    }
    bool operator!=(const Pace& other) const { return !(*this == other); }
};

constexpr double kMinPaceFactor = 0.25;
constexpr double kMaxPaceFactor = 4.0;
// The window timer's interval at the clock pace.
constexpr long long kClockTickIntervalNs = 10'000'000;

// "clock", or a factor such as "1", "0.5" or "2x" within 0.25..4; nothing for anything else.
std::optional<Pace> ParsePace(const std::string& text);
// The text ParsePace reads back: "clock" or the factor in its shortest form ("0.25", "2").
std::string PaceText(const Pace& pace);
// For people: "Clock" or "1x", "0.25x".
std::string PaceLabel(const Pace& pace);

// Wall-clock nanoseconds between ticks at this pace.
long long TickIntervalNs(const Pace& pace);

// The paces the window offers, slowest first; the clock (about 6x) is the fastest.
const std::vector<Pace>& OfferedPaces();
// The offered pace one step slower (-1) or faster (+1) than pace, staying at the ends.
Pace NeighbourPace(const Pace& pace, int direction);

// The per-user choice: section "Clock", key "PACE", the text of PaceText. The clock when the
// store has none or an unreadable one.
Pace LoadPace(SettingsStore& store);
void SavePace(SettingsStore& store, const Pace& pace);
