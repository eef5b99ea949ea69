/*
 * Judges a finished or still running attempt from its rows alone. ScoreRun finds where the trolley
 * stopped, where the load settled and whether the motion ran away, then tests the goal by its
 * kind, adds penalties and works out the points. It keeps no state, so it can be called again as
 * rows are added. GoalHeld asks whether a passing score has lasted long enough, and ScoreJson
 * writes a score out. The rows must be in time order, as the searches take the first or last match
 * by position.
 */
#include "exercise/score.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "params/crane_limits.h"
#include "params/number_text.h"
#include "sim/clock_tick.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The figures the goal tests use; one NaN or infinity among them makes ScoreRun treat the run as
// diverged from this row on.
bool RowFinite(const TraceRow& r) {
    return std::isfinite(r.trolley) && std::isfinite(r.loadX) && std::isfinite(r.loadY) &&
           std::isfinite(r.hoistLength) && std::isfinite(r.skew);
}

// Whether the row is on target: every window of the goal holds and the load is settled.
bool OnTarget(const ExerciseGoal& goal, const TraceRow& r) {
    // RowFinite goes first: a comparison with NaN is false, so such a residual would pass as being
    // within the band.
    if (!RowFinite(r) || ResidualSwing(r) > goal.band)
        return false;
    if (goal.trolley && !goal.trolley->Holds(r.trolley))
        return false;
    if (goal.hoistLength && !goal.hoistLength->Holds(r.hoistLength))
        return false;
    // Rows hold the skew in radians, the goal's window is in degrees.
    if (goal.skewDeg && !goal.skewDeg->Holds(r.skew * kDegreesPerRadian))
        return false;
    return true;
}

double Centre(const Window& w) { return (w.min + w.max) * 0.5; }

// The time of the first row that fulfils `holds`, or none.
template <typename Test>
std::optional<double> FirstTime(const std::vector<ScoreRow>& rows, Test holds) {
    for (const ScoreRow& r : rows) {
        if (holds(r.trace))
            return r.trace.time;
    }
    return std::nullopt;
}

// A figure of a reason: at most two decimals, without trailing zeros ("5.52", "5", "0.05").
std::string Figure(double value) {
    std::string text = FormatFixed(value, 0, 2);
    // Only zeros after a decimal point are cut: "5.50" becomes "5.5" and "5.00" becomes "5", while
    // a text without a point keeps its zeros.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Whether the trolley reached its share of the travel speed before the stop; says why not.
bool TravelMet(const ExerciseGoal& goal, const std::vector<ScoreRow>& rows,
               const std::optional<std::size_t>& stopRow, std::vector<std::string>& reasons) {
    if (!goal.travelSpeed)
        return true;
    // Only rows before the stop count; without a stop the whole run does.
    const std::size_t end = stopRow ? std::min(*stopRow, rows.size()) : rows.size();
    double fastest = 0.0;
    for (std::size_t i = 0; i < end; ++i)
        fastest = std::max(fastest, std::fabs(rows[i].trolleySpeed));
    // Row speeds are metres per tick, the goal's is metres per second. If a tick were 0.1 s, a
    // fastest 0.2 per tick would be 2 m/s, a share of 0.5 of a 4 m/s goal. The absolute value
    // above makes both directions count.
    const double share = fastest / kTickTime / *goal.travelSpeed;
    if (share >= kTravelSpeedShare)
        return true;
    reasons.push_back("the trolley reached " + FormatFixed(share * 100.0, 0, 0) +
                      " % of the travel speed of " + Figure(*goal.travelSpeed) + " m/s, " +
                      FormatFixed(kTravelSpeedShare * 100.0, 0, 0) + " % needed");
    return false;
}

// What keeps the last row of a reach off target, a sentence each.
void OffTargetReasons(const ExerciseGoal& goal, const TraceRow& r,
                      std::vector<std::string>& reasons) {
    // Adds a sentence only for a window that is missed, so several may come from one row.
    const auto outside = [&reasons](const char* what, double value, const Window& w,
                                    const char* unit) {
        if (!w.Holds(value))
            reasons.push_back(std::string(what) + " ended at " + Figure(value) + unit +
                              ", the window is " + Figure(w.min) + " to " + Figure(w.max) + unit);
    };
    if (goal.trolley)
        outside("the trolley", r.trolley, *goal.trolley, " m");
    if (goal.hoistLength)
        outside("the hoist", r.hoistLength, *goal.hoistLength, " m");
    if (goal.skewDeg)
        outside("the skew", r.skew * kDegreesPerRadian, *goal.skewDeg, " degrees");
    if (RowFinite(r) && ResidualSwing(r) > goal.band)
        reasons.push_back("the load ended swinging " + Figure(ResidualSwing(r)) +
                          " m, the band is " + Figure(goal.band) + " m");
}

}  // namespace

// The larger of the two offsets, not their combined length: 0.3 m along the travel and 0.4 m
// across give 0.4, not 0.5.
double ResidualSwing(const TraceRow& row) {
    return std::max(std::fabs(row.loadX - row.trolley), std::fabs(row.loadY));
}

// Looks for the first slow row after the fastest one, so the slow rows of the start are not taken
// for a stop. With a stop speed of 1, speeds of 0, 5, 3 and 0.5 give row 3. Row 0 means the
// trolley never moved faster than the stop speed, and no value means it did and never slowed
// again. No rows at all also give 0, so callers must compare with the size before indexing.
std::optional<std::size_t> TrolleyStopRow(const std::vector<ScoreRow>& rows) {
    double fastest = 0.0;
    std::size_t fastestRow = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double speed = std::fabs(rows[i].trolleySpeed);
        if (speed > fastest) {
            fastest = speed;
            fastestRow = i;
        }
    }
    if (!(fastest > kTrolleyStopSpeed))
        return 0;
    for (std::size_t i = fastestRow + 1; i < rows.size(); ++i) {
        if (std::fabs(rows[i].trolleySpeed) <= kTrolleyStopSpeed)
            return i;
    }
    return std::nullopt;
}

// The row after the last one outside the band, so a load that swings out again is not settled yet.
// From row 2 of 7, with rows 2 and 4 outside, the answer is 5. If the final row is outside, the
// index reaches the size and there is no value.
std::optional<std::size_t> SettledRow(const std::vector<ScoreRow>& rows, std::size_t from,
                                      double band) {
    std::size_t settled = from;
    for (std::size_t i = from; i < rows.size(); ++i) {
        // Written so that a residual that is not a number counts as outside.
        if (!(ResidualSwing(rows[i].trace) <= band))
            settled = i + 1;
    }
    if (settled >= rows.size())
        return std::nullopt;
    return settled;
}

Score ScoreRun(const Exercise& exercise, const std::vector<ScoreRow>& scoreRows) {
    Score score;
    score.exercise = exercise.name;
    score.ticks = scoreRows.size();
    const ExerciseGoal& goal = exercise.goal;
    std::vector<TraceRow> rows;
    rows.reserve(scoreRows.size());
    for (const ScoreRow& r : scoreRows)
        rows.push_back(r.trace);
    const double runTime = rows.empty() ? 0.0 : rows.back().time;

    std::optional<double> diverged;
    // Rows from the first non-finite one on are left out of the swing maximum.
    std::size_t finiteRows = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!RowFinite(rows[i])) {
            diverged = rows[i].time;
            finiteRows = i;
            break;
        }
    }

    const std::optional<std::size_t> stopRow = TrolleyStopRow(scoreRows);
    if (stopRow && *stopRow < rows.size()) {
        // Row 0 stands for a trolley at rest from the start, so the stop is put at 0 and not at
        // the first row's time.
        const double stopTime = *stopRow == 0 ? 0.0 : rows[*stopRow].time;
        score.stop = stopTime;
        // The 0.0 matters for stop row 0, where the first row's time minus 0 would charge a
        // settling time to a load that was never outside the band.
        if (const auto settledRow = SettledRow(scoreRows, *stopRow, goal.band))
            score.settle = *settledRow == *stopRow ? 0.0 : rows[*settledRow].time - stopTime;
    }
    const bool stopAndSettle = goal.kind == GoalKind::kStopAndSettle;
    // After a runaway the stop may be one the runaway made: the swing is then that of every row
    // before it.
    const std::size_t swingFrom = stopAndSettle && stopRow && !diverged ? *stopRow : 0;
    for (std::size_t i = swingFrom; i < finiteRows; ++i)
        score.maxSwing = std::max(score.maxSwing, ResidualSwing(rows[i]));

    bool goalMet = false;
    // Whether the run did the task at all: the travel before a stop, the windows of a reach. A run
    // that did not earns no points, however still its load hung.
    bool taskDone = false;
    if (stopAndSettle) {
        // Called even if the trolley never stopped, so that a lack of speed is reported as well.
        const bool travelled = TravelMet(goal, scoreRows, stopRow, score.reasons);
        taskDone = travelled && score.stop.has_value();
        if (!score.stop) {
            score.reasons.push_back("the trolley never stopped");
        } else if (!score.settle) {
            score.reasons.push_back("the load never settled within " + Figure(goal.band) +
                                    " m after the stop");
        } else if (*score.settle > goal.settleWithin) {
            score.reasons.push_back("settled in " + Figure(*score.settle) + " s, allowed " +
                                    Figure(goal.settleWithin) + " s");
        }
        goalMet = travelled && score.stop && score.settle && *score.settle <= goal.settleWithin;
        // A stop at 12 s with 3 s of settling counts as 15 s; a load that never settled is charged
        // the whole run.
        score.time = score.settle ? *score.stop + *score.settle : runTime;
        if (!rows.empty()) {
            const TraceRow& last = rows.back();
            score.finalPositionError = std::hypot(last.loadX - last.trolley, last.loadY);
        }
    } else {
        // On target from some row to the end, and not from the first: it was driven there.
        std::size_t from = rows.size();
        // Walks back from the end. With 10 rows and the last 3 on target, from ends at 7 and the
        // goal is met; with the last row off target it stays at 10 and the goal is not.
        while (from > 0 && OnTarget(goal, rows[from - 1]))
            --from;
        goalMet = from > 0 && from < rows.size();
        taskDone = goalMet;
        if (from == 0 && !rows.empty())
            score.reasons.push_back("the crane was on target from the start: nothing was driven");
        else if (!rows.empty() && !goalMet)
            OffTargetReasons(goal, rows.back(), score.reasons);
        // The start of the final stretch on target; passing through the target earlier does not
        // count.
        score.time = goalMet ? rows[from].time : runTime;
        if (!rows.empty()) {
            const TraceRow& last = rows.back();
            // Measured to the middle of the window, so a run that passes can still show an error
            // here.
            const double dx = last.trolley - Centre(*goal.trolley);
            const double dz = goal.hoistLength ? last.hoistLength - Centre(*goal.hoistLength) : 0.0;
            score.finalPositionError = std::hypot(dx, dz);
        }
    }

    // A swing exactly at the limit is allowed. This penalty's value is in metres, those of the
    // ones below are times in seconds.
    if (score.maxSwing > exercise.limits.maxSwing) {
        score.penalties.push_back({"swing_over_limit", score.maxSwing});
        score.reasons.push_back(std::string(stopAndSettle ? "after the stop the swing reached "
                                                          : "the swing reached ") +
                                Figure(score.maxSwing) + " m, allowed " +
                                Figure(exercise.limits.maxSwing) + " m");
    }
    // One penalty at the first touch, however many rows lie at the stop.
    if (const auto t = FirstTime(
            scoreRows, [](const TraceRow& r) { return std::fabs(r.trolley) >= kTrolleyEndStop; })) {
        score.penalties.push_back({"end_stop", *t});
        score.reasons.push_back("the trolley hit its end stop at " + Figure(*t) + " s");
    }
    if (const auto t = FirstTime(
            scoreRows, [](const TraceRow& r) { return r.hoistLength <= kMinHoistLength; })) {
        score.penalties.push_back({"hoist_limit", *t});
        score.reasons.push_back("the hoist reached its " + Figure(kMinHoistLength) +
                                " m limit at " + Figure(*t) + " s");
    }
    if (diverged) {
        score.penalties.push_back({"diverged", *diverged});
        // First, as it makes the other figures moot; the final error has no value (null).
        score.reasons.insert(score.reasons.begin(),
                             "the load's motion ran away at " + Figure(*diverged) +
                                 " s (the model diverged): the run scores no points");
        score.finalPositionError = std::numeric_limits<double>::quiet_NaN();
    }

    // Any penalty fails the run, even with the goal met.
    score.passed = goalMet && score.penalties.empty() && !rows.empty();
    if (rows.empty())
        score.reasons.push_back("no tick was run");
    else if (!score.passed && score.reasons.empty())
        score.reasons.push_back("the goal was not met");
    const ExerciseScoring& s = exercise.scoring;
    // With 100 points, 1 per second, 10 per metre and 25 per penalty, a run of 20 s with 0.5 m of
    // swing and one penalty earns 100 - 20 - 5 - 25 = 50.
    const double points = s.points - s.perSecond * score.time - s.perMetreSwing * score.maxSwing -
                          s.perPenalty * static_cast<double>(score.penalties.size());
    // Points do not need a pass: a run that travelled and stopped but settled too late keeps what
    // is left, never below 0.
    score.points = taskDone && !diverged && std::isfinite(points) ? std::max(0.0, points) : 0.0;
    return score;
}

// Counts from the time the goal was reached: with a score time of 12 s and a hold of 3 s, a last
// row at 15 s holds and one at 14.5 s does not.
bool GoalHeld(const Exercise& exercise, const Score& score, double lastTime) {
    // The times are sums of ticks: a hair short of the hold still holds.
    return score.passed && lastTime - score.time + 1e-9 >= exercise.goal.hold;
}

std::string ScoreJson(const Score& score) {
    // ordered_json writes the members in the order they are added here; plain json would sort
    // them.
    nlohmann::ordered_json j;
    auto optional = [](const std::optional<double>& v) {
        // A missing stop or settling time is written as null, so the key is there in either case.
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
    };
    j["exercise"] = score.exercise;
    j["model"] = score.model;
    j["passed"] = score.passed;
    j["reasons"] = score.reasons;
    j["time_s"] = score.time;
    j["max_swing_m"] = score.maxSwing;
    j["settle_s"] = optional(score.settle);
    j["final_position_error_m"] = score.finalPositionError;
    j["penalties"] = nlohmann::ordered_json::array();
    for (const Penalty& p : score.penalties)
        j["penalties"].push_back({{"reason", p.reason}, {"value", p.value}});
    j["points"] = score.points;
    j["stop_s"] = optional(score.stop);
    j["ticks"] = score.ticks;
    return j.dump(2) + "\n";
}
