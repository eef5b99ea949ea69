// Scoring a run from its tick rows, on short synthetic runs whose answers can be counted by hand.
#include "exercise/score.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "params/crane_limits.h"

namespace {

// A row of tick n (time 0.06 n) with the trolley at `trolley`, its drive at `speed` and the
// load `swing` ahead of it.
ScoreRow Row(std::int64_t n, double trolley, double speed, double swing) {
    ScoreRow r;
    r.trace.tick = n;
    r.trace.time = 0.06 * static_cast<double>(n);
    r.trace.trolley = trolley;
    r.trace.loadX = trolley + swing;
    r.trace.hoistLength = 20.0;
    r.trolleySpeed = speed;
    return r;
}

// The trolley at `start`, its drive moving it by each speed in turn, with the given swing per row.
std::vector<ScoreRow> TrolleyRun(double start, const std::vector<double>& speeds,
                                 const std::vector<double>& swings) {
    std::vector<ScoreRow> rows;
    double trolley = start;
    for (std::size_t i = 0; i < swings.size(); ++i) {
        const double speed = i < speeds.size() ? speeds[i] : 0.0;
        trolley += speed;
        rows.push_back(Row(static_cast<std::int64_t>(i + 1), trolley, speed, swings[i]));
    }
    return rows;
}

Exercise StopExercise() {
    Exercise e;
    e.name = "stop";
    e.start.trolley = 40.0;
    e.goal.kind = GoalKind::kStopAndSettle;
    e.goal.band = 0.05;
    e.goal.settleWithin = 0.3;  // five ticks
    e.limits.maxSwing = 1.0;
    e.scoring = {100.0, 0.0, 10.0, 25.0};
    return e;
}

TEST(TrolleyStop, IsTheFirstTickAfterTheFastestWithTheDriveAtRest) {
    struct Case {
        const char* what;
        std::vector<double> speeds;
        std::optional<std::size_t> stop;
    };
    const std::vector<Case> cases = {
        {"never travels", {0.01, -0.01}, 0},
        {"ramp up and down", {0.01, 0.02, 0.03, 0.02, 0.011, 0.01, 0.0}, 5},
        {"still at the start, then travels and stops", {0.0, 0.0, -0.3, -0.3, 0.0}, 4},
        {"creeps on at one step after the stop", {-0.3, -0.0100000000000001, -0.01}, 1},
        {"starts again after the stop", {0.3, 0.0, 0.2}, 1},
        {"never stops", {0.3, 0.3, 0.2}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto rows = TrolleyRun(40.0, c.speeds, std::vector<double>(c.speeds.size(), 0.0));
        EXPECT_EQ(TrolleyStopRow(rows), c.stop) << c.what;
    }
}

TEST(Settling, IsTheFirstRowAfterTheLastOneOutsideTheBand) {
    const auto rows = TrolleyRun(0.0, {}, {0.2, -0.1, 0.04, -0.06, 0.03, -0.01});
    EXPECT_EQ(SettledRow(rows, 0, 0.05), 4u);
    EXPECT_EQ(SettledRow(rows, 4, 0.05), 4u);
    EXPECT_EQ(SettledRow(rows, 0, 0.25), 0u);
    EXPECT_EQ(SettledRow(rows, 0, 0.005), std::nullopt);
    // Sway counts as much as swing, and a load that is not a number never settles.
    auto swayed = rows;
    swayed[5].trace.loadY = 0.07;
    EXPECT_EQ(SettledRow(swayed, 0, 0.05), std::nullopt);
    auto runaway = rows;
    runaway[4].trace.loadX = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SettledRow(runaway, 0, 0.05), 5u);
}

TEST(ScoreRun, StopAndSettleCountsFromTheTrolleysStop) {
    // Travels two ticks, stops at row 2 (t = 0.18); last outside the band at row 4, so settled
    // from row 5 (t = 0.36): 0.18 s after the stop.
    const auto rows =
        TrolleyRun(40.0, {-0.3, -0.3}, {0.1, 0.4, 0.3, -0.2, 0.06, 0.04, -0.02, 0.01});
    const Score s = ScoreRun(StopExercise(), rows);
    ASSERT_TRUE(s.stop && s.settle);
    EXPECT_DOUBLE_EQ(*s.stop, 0.18);
    EXPECT_DOUBLE_EQ(*s.settle, 0.36 - 0.18);
    EXPECT_DOUBLE_EQ(s.time, 0.36);
    EXPECT_NEAR(s.maxSwing, 0.4, 1e-12);
    EXPECT_NEAR(s.finalPositionError, 0.01, 1e-12);
    EXPECT_TRUE(s.passed);
    EXPECT_TRUE(s.penalties.empty());
    EXPECT_NEAR(s.points, 100.0 - 10.0 * 0.4, 1e-10);
    EXPECT_EQ(s.ticks, 8u);
}

TEST(ScoreRun, StopAndSettleFailures) {
    const Exercise e = StopExercise();
    // Settles, but later than the goal allows.
    const auto slow = TrolleyRun(40.0, {-0.3}, {0.1, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.01, 0.01});
    const Score late = ScoreRun(e, slow);
    ASSERT_TRUE(late.settle);
    EXPECT_GT(*late.settle, e.goal.settleWithin);
    EXPECT_FALSE(late.passed);
    // Never settles: settle is none and the time is the run's length.
    const Score never = ScoreRun(e, TrolleyRun(40.0, {-0.3}, {0.1, 0.2, 0.2}));
    EXPECT_FALSE(never.settle);
    EXPECT_DOUBLE_EQ(never.time, 0.18);
    EXPECT_FALSE(never.passed);
    // Settles in time, but swung past the limit: a penalty, so not passed.
    const Score wide = ScoreRun(e, TrolleyRun(40.0, {-0.3}, {1.5, 0.01, 0.0}));
    ASSERT_EQ(wide.penalties.size(), 1u);
    EXPECT_EQ(wide.penalties[0].reason, "swing_over_limit");
    EXPECT_NEAR(wide.penalties[0].value, 1.5, 1e-12);
    EXPECT_FALSE(wide.passed);
    EXPECT_NEAR(wide.points, 100.0 - 15.0 - 25.0, 1e-10);
}

TEST(ScoreRun, DriveLimitsAndARunawayArePenalised) {
    auto rows = TrolleyRun(61.5, {0.5, 0.0}, {0.0, 0.0, 0.0, 0.0});
    rows[3].trace.hoistLength = kMinHoistLength;
    rows[3].trace.loadY = std::numeric_limits<double>::quiet_NaN();
    const Score s = ScoreRun(StopExercise(), rows);
    ASSERT_EQ(s.penalties.size(), 3u);
    EXPECT_EQ(s.penalties[0].reason, "end_stop");
    EXPECT_DOUBLE_EQ(s.penalties[0].value, 0.06);
    EXPECT_EQ(s.penalties[1].reason, "hoist_limit");
    EXPECT_EQ(s.penalties[2].reason, "diverged");
    EXPECT_DOUBLE_EQ(s.penalties[2].value, 0.24);
    EXPECT_FALSE(s.passed);
}

TEST(ScoreRun, ReachNeedsTheWindowsToHoldToTheEnd) {
    Exercise e = StopExercise();
    e.goal.kind = GoalKind::kReach;
    e.goal.band = 0.1;
    e.goal.trolley = Window{3.3, 3.9};
    e.goal.hoistLength = Window{19.0, 21.0};
    // Into the window at row 3 (t = 0.18), still swinging too much until row 4 (t = 0.24).
    auto rows = TrolleyRun(5.0, {-0.8, -0.7, -0.2}, {0.3, 0.3, 0.2, 0.05, -0.05, 0.0});
    const Score on = ScoreRun(e, rows);
    EXPECT_TRUE(on.passed);
    EXPECT_DOUBLE_EQ(on.time, 0.24);
    EXPECT_NEAR(on.finalPositionError, 0.3, 1e-12);  // 3.3 against the centre 3.6

    // Out of the hoist window at the end: not passed, the time is the run's length.
    rows.back().trace.hoistLength = 22.0;
    const Score off = ScoreRun(e, rows);
    EXPECT_FALSE(off.passed);
    EXPECT_DOUBLE_EQ(off.time, 0.36);
    EXPECT_NEAR(off.finalPositionError, std::hypot(0.3, 2.0), 1e-12);
}

TEST(ScoreJson, HasItsKeysInOrderAndNullForNoSettle) {
    Score s;
    s.exercise = "stop_by_hand";
    s.model = "classic";
    s.passed = false;
    s.time = 40.019999999999996;
    s.maxSwing = 0.5;
    s.finalPositionError = 0.125;
    s.penalties.push_back({"end_stop", 12.3});
    s.points = 70.0;
    s.stop = 9.0;
    s.ticks = 667;
    EXPECT_EQ(ScoreJson(s),
              "{\n"
              "  \"exercise\": \"stop_by_hand\",\n"
              "  \"model\": \"classic\",\n"
              "  \"passed\": false,\n"
              "  \"time_s\": 40.019999999999996,\n"
              "  \"max_swing_m\": 0.5,\n"
              "  \"settle_s\": null,\n"
              "  \"final_position_error_m\": 0.125,\n"
              "  \"penalties\": [\n"
              "    {\n"
              "      \"reason\": \"end_stop\",\n"
              "      \"value\": 12.3\n"
              "    }\n"
              "  ],\n"
              "  \"points\": 70.0,\n"
              "  \"stop_s\": 9.0,\n"
              "  \"ticks\": 667\n"
              "}\n");
}

}  // namespace
