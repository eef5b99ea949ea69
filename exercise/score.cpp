#include "exercise/score.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "params/crane_limits.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

bool RowFinite(const TraceRow& r) {
    return std::isfinite(r.trolley) && std::isfinite(r.loadX) && std::isfinite(r.loadY) &&
           std::isfinite(r.hoistLength) && std::isfinite(r.skew);
}

// Whether the row is on target: every window of the goal holds and the load is settled.
bool OnTarget(const ExerciseGoal& goal, const TraceRow& r) {
    if (!RowFinite(r) || ResidualSwing(r) > goal.band)
        return false;
    if (goal.trolley && !goal.trolley->Holds(r.trolley))
        return false;
    if (goal.hoistLength && !goal.hoistLength->Holds(r.hoistLength))
        return false;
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

}  // namespace

double ResidualSwing(const TraceRow& row) {
    return std::max(std::fabs(row.loadX - row.trolley), std::fabs(row.loadY));
}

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
    for (const TraceRow& r : rows) {
        if (!RowFinite(r)) {
            diverged = r.time;
            break;
        }
        score.maxSwing = std::max(score.maxSwing, ResidualSwing(r));
    }

    const std::optional<std::size_t> stopRow = TrolleyStopRow(scoreRows);
    if (stopRow && *stopRow < rows.size()) {
        const double stopTime = *stopRow == 0 ? 0.0 : rows[*stopRow].time;
        score.stop = stopTime;
        if (const auto settledRow = SettledRow(scoreRows, *stopRow, goal.band))
            score.settle = *settledRow == *stopRow ? 0.0 : rows[*settledRow].time - stopTime;
    }

    bool goalMet = false;
    if (goal.kind == GoalKind::kStopAndSettle) {
        goalMet = score.stop && score.settle && *score.settle <= goal.settleWithin;
        score.time = score.settle ? *score.stop + *score.settle : runTime;
        if (!rows.empty()) {
            const TraceRow& last = rows.back();
            score.finalPositionError = std::hypot(last.loadX - last.trolley, last.loadY);
        }
    } else {
        // On target from some row to the end.
        std::size_t from = rows.size();
        while (from > 0 && OnTarget(goal, rows[from - 1]))
            --from;
        goalMet = from < rows.size();
        score.time = goalMet ? rows[from].time : runTime;
        if (!rows.empty()) {
            const TraceRow& last = rows.back();
            const double dx = last.trolley - Centre(*goal.trolley);
            const double dz = goal.hoistLength ? last.hoistLength - Centre(*goal.hoistLength) : 0.0;
            score.finalPositionError = std::hypot(dx, dz);
        }
    }

    if (score.maxSwing > exercise.limits.maxSwing)
        score.penalties.push_back({"swing_over_limit", score.maxSwing});
    if (const auto t = FirstTime(
            scoreRows, [](const TraceRow& r) { return std::fabs(r.trolley) >= kTrolleyEndStop; }))
        score.penalties.push_back({"end_stop", *t});
    if (const auto t = FirstTime(
            scoreRows, [](const TraceRow& r) { return r.hoistLength <= kMinHoistLength; }))
        score.penalties.push_back({"hoist_limit", *t});
    if (diverged)
        score.penalties.push_back({"diverged", *diverged});

    score.passed = goalMet && score.penalties.empty() && !rows.empty();
    const ExerciseScoring& s = exercise.scoring;
    const double points = s.points - s.perSecond * score.time - s.perMetreSwing * score.maxSwing -
                          s.perPenalty * static_cast<double>(score.penalties.size());
    score.points = std::isfinite(points) ? std::max(0.0, points) : 0.0;
    return score;
}

std::string ScoreJson(const Score& score) {
    nlohmann::ordered_json j;
    auto optional = [](const std::optional<double>& v) {
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
    };
    j["exercise"] = score.exercise;
    j["model"] = score.model;
    j["passed"] = score.passed;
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
