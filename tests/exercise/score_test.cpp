// Scoring a run from its tick rows, on short synthetic runs whose answers can be counted by hand.
#include "exercise/score.h"

#include <cmath>
#include <limits>
#include <string>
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
    // The largest swing from the stop on: the 0.4 m while travelling is not what it teaches.
    EXPECT_NEAR(s.maxSwing, 0.3, 1e-12);
    EXPECT_NEAR(s.finalPositionError, 0.01, 1e-12);
    EXPECT_TRUE(s.passed);
    EXPECT_TRUE(s.penalties.empty());
    EXPECT_TRUE(s.reasons.empty());
    EXPECT_NEAR(s.points, 100.0 - 10.0 * 0.3, 1e-10);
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
    EXPECT_EQ(late.reasons, std::vector<std::string>{"settled in 0.36 s, allowed 0.3 s"});
    // Never settles: settle is none and the time is the run's length.
    const Score never = ScoreRun(e, TrolleyRun(40.0, {-0.3}, {0.1, 0.2, 0.2}));
    EXPECT_FALSE(never.settle);
    EXPECT_DOUBLE_EQ(never.time, 0.18);
    EXPECT_FALSE(never.passed);
    EXPECT_EQ(never.reasons,
              std::vector<std::string>{"the load never settled within 0.05 m after the stop"});
    // Settles in time, but swung past the limit after the stop: a penalty, so not passed.
    const Score wide = ScoreRun(e, TrolleyRun(40.0, {-0.3}, {0.0, 1.5, 0.01, 0.0}));
    ASSERT_EQ(wide.penalties.size(), 1u);
    EXPECT_EQ(wide.penalties[0].reason, "swing_over_limit");
    EXPECT_NEAR(wide.penalties[0].value, 1.5, 1e-12);
    EXPECT_FALSE(wide.passed);
    EXPECT_EQ(wide.reasons,
              std::vector<std::string>{"after the stop the swing reached 1.5 m, allowed 1 m"});
    EXPECT_NEAR(wide.points, 100.0 - 15.0 - 25.0, 1e-10);
}

// The task is the travel at speed before the stop: a run that never travelled, or too slowly,
// fails with its figure and earns nothing, however still its load hangs.
TEST(ScoreRun, StopAndSettleNeedsTheTravelSpeed) {
    Exercise e = StopExercise();
    e.goal.travelSpeed = 5.0;  // 0.3 m per tick; 90 %: 0.27
    struct Case {
        const char* what;
        double speed;  // m per tick for two ticks, then the stop
        bool done;
        const char* reason;
    };
    const Case cases[] = {
        {"idle", 0.0, false, "the trolley reached 0 % of the travel speed of 5 m/s, 90 % needed"},
        {"half speed", 0.15, false,
         "the trolley reached 50 % of the travel speed of 5 m/s, 90 % needed"},
        {"90 %", -0.27, true, ""},
        {"full speed", 0.3, true, ""},
    };
    for (const Case& c : cases) {
        const Score s =
            ScoreRun(e, TrolleyRun(40.0, {c.speed, c.speed}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
        EXPECT_EQ(s.passed, c.done) << c.what;
        if (c.done) {
            EXPECT_TRUE(s.reasons.empty()) << c.what;
            EXPECT_DOUBLE_EQ(s.points, 100.0) << c.what;
        } else {
            EXPECT_EQ(s.reasons, std::vector<std::string>{c.reason}) << c.what;
            EXPECT_EQ(s.points, 0.0) << c.what;
        }
    }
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

// A run whose load's motion ran away scores nothing, says so first, and shows only what it had
// before: the largest swing of the finite rows (from the start, as the stop may be the runaway's),
// no final error (null in the JSON).
TEST(ScoreRun, ARunawayScoresNothingAndSaysSo) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Exercise reach = StopExercise();
    reach.goal.kind = GoalKind::kReach;
    reach.goal.trolley = Window{39.0, 41.0};
    struct Case {
        const char* what;
        const Exercise& exercise;
        std::vector<double> speeds;
        std::vector<double> swings;  // a row of NaN or infinity is where it ran away
        double maxSwing;
        const char* firstReason;
    };
    const Case cases[] = {
        // Travelled and stopped, then ran away: before the fix 75 points for a swing of 1e-7 m.
        {"after the stop",
         StopExercise(),
         {-0.3, -0.3},
         {0.4, 0.3, 1e-7, kNaN, kNaN},
         0.4,
         "the load's motion ran away at 0.24 s (the model diverged): the run scores no points"},
        {"while travelling",
         StopExercise(),
         {-0.3, -0.3, -0.3},
         {0.2, kInf, kNaN, kNaN},
         0.2,
         "the load's motion ran away at 0.12 s (the model diverged): the run scores no points"},
        {"at the first tick",
         StopExercise(),
         {-0.3},
         {kNaN, kNaN},
         0.0,
         "the load's motion ran away at 0.06 s (the model diverged): the run scores no points"},
        {"a reach on target",
         reach,
         {-0.3},
         {0.01, 0.0, -kInf},
         0.01,
         "the load's motion ran away at 0.18 s (the model diverged): the run scores no points"},
    };
    for (const Case& c : cases) {
        const Score s = ScoreRun(c.exercise, TrolleyRun(40.0, c.speeds, c.swings));
        EXPECT_FALSE(s.passed) << c.what;
        EXPECT_EQ(s.points, 0.0) << c.what;
        EXPECT_NEAR(s.maxSwing, c.maxSwing, 1e-12) << c.what;
        ASSERT_FALSE(s.reasons.empty()) << c.what;
        EXPECT_EQ(s.reasons.front(), c.firstReason) << c.what;
        ASSERT_FALSE(s.penalties.empty()) << c.what;
        EXPECT_EQ(s.penalties.back().reason, "diverged") << c.what;
        const std::string json = ScoreJson(s);
        EXPECT_NE(json.find("\"final_position_error_m\": null,"), std::string::npos) << json;
        EXPECT_NE(json.find("\"points\": 0.0,"), std::string::npos) << json;
    }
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

    // Out of the hoist window at the end: not passed, the time is the run's length, no points.
    rows.back().trace.hoistLength = 22.0;
    const Score off = ScoreRun(e, rows);
    EXPECT_FALSE(off.passed);
    EXPECT_DOUBLE_EQ(off.time, 0.36);
    EXPECT_NEAR(off.finalPositionError, std::hypot(0.3, 2.0), 1e-12);
    EXPECT_EQ(off.reasons,
              std::vector<std::string>{"the hoist ended at 22 m, the window is 19 to 21 m"});
    EXPECT_EQ(off.points, 0.0);
}

TEST(ScoreRun, AReachMustBeDrivenThere) {
    Exercise e = StopExercise();
    e.goal.kind = GoalKind::kReach;
    e.goal.band = 0.1;
    e.goal.trolley = Window{3.3, 3.9};
    // On target from the first row to the last: nothing was driven.
    const Score idle = ScoreRun(e, TrolleyRun(3.6, {}, {0.0, 0.0, 0.0}));
    EXPECT_FALSE(idle.passed);
    EXPECT_EQ(idle.reasons, std::vector<std::string>{
                                "the crane was on target from the start: nothing was driven"});
    EXPECT_EQ(idle.points, 0.0);
    // Left where it started, away from the window, and swinging: a sentence for each.
    const Score away = ScoreRun(e, TrolleyRun(40.0, {}, {0.0, 0.0, 0.25}));
    EXPECT_EQ(away.reasons,
              (std::vector<std::string>{"the trolley ended at 40 m, the window is 3.3 to 3.9 m",
                                        "the load ended swinging 0.25 m, the band is 0.1 m"}));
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
    s.reasons = {"the trolley hit its end stop at 12.3 s"};
    s.points = 70.0;
    s.stop = 9.0;
    s.ticks = 667;
    EXPECT_EQ(ScoreJson(s),
              "{\n"
              "  \"exercise\": \"stop_by_hand\",\n"
              "  \"model\": \"classic\",\n"
              "  \"passed\": false,\n"
              "  \"reasons\": [\n"
              "    \"the trolley hit its end stop at 12.3 s\"\n"
              "  ],\n"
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
