// What a trainee sees of the stable model within a few minutes of simulated time: a load left
// alone stops swinging, a released drive stops, a typed CG_Z is the one in use. The classic model
// keeps its faults, for the records made with it.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sim/clock_tick.h"
#include "sim/simulation_step.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;
using simtest::kSubsteps;

// Ticks the crane like the clock does, from the operator's stick.
struct TickedCrane {
    explicit TickedCrane(SimulationModel model) { params.model = model; }
    void Tick(double x = 0.0, double y = 0.0) {
        OperatorInput input;
        input.x = x;
        input.y = y;
        const StepCommands c = StepCommandsFor(input);
        SimulationStep(params, data, nullptr, nullptr, kDt, kSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);
    }
    CraneState& State() { return *data.state; }

    CraneParameters params = simtest::DefaultParameters();
    CraneData data;
};

// The largest distance of the load from below the trolley across the travel, over `ticks`.
double LargestSway(TickedCrane& crane, int ticks) {
    double largest = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        crane.Tick();
        largest = std::max(largest, std::abs(crane.State().loadPos(1, 0)));
    }
    return largest;
}

TEST(StableModel, TheFixedPosesSwayDecaysAtRest) {
    TickedCrane crane(SimulationModel::kStable);
    const double first = LargestSway(crane, 2000);
    EXPECT_GT(first, 1.9);
    LargestSway(crane, 16000);
    // Ticks 18,001 to 20,000: well under a tenth of a metre, and still shrinking.
    const double late = LargestSway(crane, 2000);
    EXPECT_LT(late, 0.1);
    EXPECT_LT(LargestSway(crane, 2000), late);
}

TEST(StableModel, TheClassicModelsSwayGrowsAtRest) {
    TickedCrane crane(SimulationModel::kClassic);
    const double first = LargestSway(crane, 2000);
    LargestSway(crane, 16000);
    EXPECT_GT(LargestSway(crane, 2000), first);
}

struct ReleaseCase {
    SimulationModel model;
    double x, y;  // the stick from tick 10 to 29, then released
    bool stops;
};

class ReleasedDrive : public ::testing::TestWithParam<ReleaseCase> {};

// Stick from tick 10, released at tick 30: from tick 60 on the stable drive's position holds; the
// classic trolley creeps on at 0.01 m per tick (5.48, 3.48, 0.48 m at ticks 100, 300, 600).
TEST_P(ReleasedDrive, StopsAFewTicksAfterRelease) {
    const ReleaseCase& c = GetParam();
    TickedCrane crane(c.model);
    for (int tick = 1; tick <= 60; ++tick) {
        const bool held = tick >= 10 && tick < 30;
        crane.Tick(held ? c.x : 0.0, held ? c.y : 0.0);
    }
    const double trolley = crane.State().trolleyPos;
    const double hoist = crane.State().hoistLength;
    for (int tick = 61; tick <= 600; ++tick) {
        crane.Tick();
    }
    if (c.stops) {
        EXPECT_EQ(crane.State().trolleyPos, trolley);
        EXPECT_EQ(crane.State().hoistLength, hoist);
        EXPECT_EQ(crane.State().trolleySpeed, 0.0);
        EXPECT_EQ(crane.State().hoistSpeed, 0.0);
    } else {
        EXPECT_NEAR(crane.State().trolleyPos, 0.48, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, ReleasedDrive,
                         ::testing::Values(ReleaseCase{SimulationModel::kStable, 0.0, 1.0, true},
                                           ReleaseCase{SimulationModel::kStable, 0.0, -1.0, true},
                                           ReleaseCase{SimulationModel::kStable, 1.0, 0.0, true},
                                           ReleaseCase{SimulationModel::kStable, -0.7, 0.4, true},
                                           ReleaseCase{SimulationModel::kClassic, 0.0, 1.0, false}),
                         [](const auto& info) {
                             return std::string(ModelName(info.param.model)) +
                                    std::to_string(info.index);
                         });

TEST(StableModel, TypedCentreOfGravityIsTheOneInUse) {
    for (const double typed : {0.0, 1.0, -0.35}) {
        TickedCrane crane(SimulationModel::kStable);
        crane.params.loadCgZ = typed;
        for (int tick = 0; tick < 40; ++tick) {
            crane.Tick();
        }
        EXPECT_EQ(crane.State().cgOffset(2, 0), typed);
    }
}

}  // namespace
