// The score of an exercise run, from the trace rows of its ticks: pure functions, the same for
// every front end, and its JSON form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "sim/crane_state.h"
#include "sim/trace_row.h"

// The share of an exercise's travel speed that the trolley must reach before its stop.
constexpr double kTravelSpeedShare = 0.9;

// The trolley drive's speed at or below which the trolley counts as stopped (m per tick): one
// step of the drive's ramp. A released drive stops at 0 in the stable model; in the classic one it
// creeps on at that speed rather than reaching 0.
constexpr double kTrolleyStopSpeed = 0.01 + 1e-9;

// What the score reads of one tick: its trace row and the trolley drive's own speed (the
// trolley's motion less the swing controller's corrections), from which the stop is seen.
struct ScoreRow {
    TraceRow trace;
    double trolleySpeed = 0.0;  // m per tick
};

struct Penalty {
    std::string reason;  // "swing_over_limit", "end_stop", "hoist_limit", "diverged"
    double value = 0.0;  // the largest swing (m), or the time (s) it first happened
};

struct Score {
    std::string exercise;
    // The model the run was made with ("stable", "classic"); several, joined by "+" in the order
    // first used, when a recording changed it during the run.
    std::string model;
    bool passed = false;
    // One plain sentence per condition the run did not meet, with its figure and limit; empty
    // when it passed.
    std::vector<std::string> reasons;
    double time = 0.0;  // s to the goal; the run's length when never reached
    // m, the largest residual swing or sway: after the trolley's stop for a stop-and-settle (the
    // swing that the travel itself causes is not what it teaches), over the run for a reach.
    double maxSwing = 0.0;
    std::optional<double> settle;     // s from the trolley's stop until it stays in the band
    double finalPositionError = 0.0;  // m
    std::vector<Penalty> penalties;
    double points = 0.0;
    std::optional<double> stop;  // s, the trolley's stop; none when it never stopped
    std::size_t ticks = 0;
};

// The load's horizontal distance from under the trolley: along the travel (swing) and across
// it (sway, loadY); the larger of the two is the residual the band and the limit are about.
double ResidualSwing(const TraceRow& row);

// The row at which the trolley stopped: the first after the drive's fastest tick where its speed
// is at most kTrolleyStopSpeed; 0 when it never went faster; none when it never stopped.
std::optional<std::size_t> TrolleyStopRow(const std::vector<ScoreRow>& rows);

// The first row from `from` on after which the residual stays within the band to the end; none
// when the last row is outside it.
std::optional<std::size_t> SettledRow(const std::vector<ScoreRow>& rows, std::size_t from,
                                      double band);

Score ScoreRun(const Exercise& exercise, const std::vector<ScoreRow>& rows);

// Whether a run scored up to a row at `lastTime` has met its goal and held it for the goal's hold
// time: it passed, and its goal was reached at least that long before. The run may end there.
bool GoalHeld(const Exercise& exercise, const Score& score, double lastTime);

// The score as JSON, keys in a fixed order, ending in a newline; the same bytes for the same score.
std::string ScoreJson(const Score& score);
