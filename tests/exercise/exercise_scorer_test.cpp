// How a run of an exercise ends: at its time limit, once its goal has been met and held for the
// goal's hold time, or when the trainee finishes it; no tick after the end is scored.
#include "exercise/exercise_attempt.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sim/clock_tick.h"

namespace {

// A reach to trolley 3.3..3.9 m in 10 s.
Exercise Reach(double hold) {
    Exercise e;
    e.name = "reach";
    e.goal.kind = GoalKind::kReach;
    e.goal.trolley = Window{3.3, 3.9};
    e.goal.band = 0.1;
    e.goal.hold = hold;
    e.limits.time = 10.0;
    e.limits.maxSwing = 2.0;
    return e;
}

// Feeds the scorer one tick per trolley position, the load under the trolley; returns the
// number of ticks it took before it ended (all of them when it never did).
std::int64_t Feed(ExerciseScorer& scorer, const std::vector<double>& trolley) {
    CraneData data;
    data.state.emplace();
    std::int64_t tick = 0;
    for (double x : trolley) {
        if (scorer.Finished())
            break;
        ++tick;
        TraceRow row;
        row.trolley = x;
        row.loadX = x;
        row.hoistLength = 20.0;
        scorer.AfterTick(tick, kTickTime * static_cast<double>(tick), row, data,
                         SimulationModel::kStable);
    }
    return tick;
}

// Driving from 2 m by 0.15 m a tick, in the window from tick 9 (3.35 m), then at 3.5 m.
std::vector<double> DrivenThere(std::size_t ticks) {
    std::vector<double> x;
    for (std::size_t i = 0; i < ticks; ++i)
        x.push_back(i < 10 ? 2.0 + 0.15 * static_cast<double>(i + 1) : 3.5);
    return x;
}

TEST(ExerciseScorer, EndsOnceTheGoalIsMetAndHeld) {
    // On target from tick 9 (t = 0.54 s); held 1.2 s = 20 ticks later, at tick 29.
    ExerciseScorer scorer(Reach(1.2));
    EXPECT_EQ(Feed(scorer, DrivenThere(200)), 29);
    EXPECT_EQ(scorer.HowEnded(), ExerciseScorer::Ending::kGoalHeld);
    const Score score = scorer.Result();
    EXPECT_TRUE(score.passed);
    EXPECT_DOUBLE_EQ(score.time, kTickTime * 9);
    EXPECT_EQ(score.ticks, 29u);
}

TEST(ExerciseScorer, RunsItsWholeLengthWhenTheGoalIsNeverHeld) {
    struct Case {
        const char* what;
        std::vector<double> trolley;
    };
    const std::vector<Case> cases = {
        {"never driven there", std::vector<double>(300, 2.0)},
        // On target from the start: nothing was driven, so it never passes.
        {"on target from the start", std::vector<double>(300, 3.5)},
    };
    for (const Case& c : cases) {
        ExerciseScorer scorer(Reach(1.2));
        EXPECT_EQ(Feed(scorer, c.trolley), scorer.Length()) << c.what;
        EXPECT_EQ(scorer.HowEnded(), ExerciseScorer::Ending::kTimeUp) << c.what;
        EXPECT_FALSE(scorer.Result().passed) << c.what;
    }
}

TEST(ExerciseScorer, FinishNowEndsAtTheLastTickAndNothingAfterIsScored) {
    ExerciseScorer scorer(Reach(1.2));
    Feed(scorer, DrivenThere(5));
    scorer.FinishNow();
    EXPECT_EQ(scorer.HowEnded(), ExerciseScorer::Ending::kByHand);
    EXPECT_EQ(Feed(scorer, DrivenThere(50)), 0);
    EXPECT_EQ(scorer.Result().ticks, 5u);
    EXPECT_FALSE(scorer.Result().passed);
}

}  // namespace
