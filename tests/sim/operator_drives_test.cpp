// The per-tick drives: speed ramps, limits, the swing correction, controller switches and the
// ramps of the centre of gravity and the mass, with what the two models do differently.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/operator_drives.h"
#include "sim_test_support.h"

namespace {

using simtest::InitialisedCrane;

// Calls UpdateOperatorDrives tick by tick on a freshly initialised crane and reads the outcome
// back from the crane's state. Speeds, the centre-of-gravity offset and the mass are ramps whose
// current value lives in that state, so a call continues where the last one stopped and the loop
// counts decide how far a ramp has come. Start values and load targets are set directly on the
// state or the parameters after initialisation. Where the models differ, the stable one shortens
// its last step to land exactly on the target, while the classic one takes full steps and can end
// beside it.
constexpr std::int32_t kReleased[4] = {0, 0, 0, 0};
constexpr SimulationModel kClassic = SimulationModel::kClassic;
constexpr SimulationModel kStable = SimulationModel::kStable;

// A crane initialised with the default parameters, running the given model.
InitialisedCrane CraneWith(SimulationModel model) {
    CraneParameters p = simtest::DefaultParameters();
    // The model has to be chosen before the crane is built, because initialisation already
    // receives the parameters. The crane keeps its own copy, which the tests then edit.
    p.model = model;
    return InitialisedCrane(p);
}

// The settled speed has the opposite sign to the command. For -1/3 the target is 0.3333 and the
// classic ramp stops at 0.33, the last 0.01 step not above it; for 1/3 the target is -0.3333 and
// the first step not above it is -0.34.
struct SpeedCase {
    SimulationModel model;
    float trolleyCommand;
    double settled;
};

class TrolleySpeedRamp : public ::testing::TestWithParam<SpeedCase> {};

// The classic rule ends at the first step not above the target; the stable one on it.
TEST_P(TrolleySpeedRamp, SettlesWhereItsModelStops) {
    InitialisedCrane crane = CraneWith(GetParam().model);
    const float command = GetParam().trolleyCommand;
    double previous = 0;
    // The longest ramp here needs 34 steps of 0.01, so 40 ticks leave a few at the settled speed.
    for (int tick = 0; tick < 40; ++tick) {
        previous = crane.state.trolleyDrivePos;
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, command, kReleased);
    }
    EXPECT_NEAR(crane.state.trolleySpeed, GetParam().settled, 1e-12);
    // The speed is a distance per tick: the last tick must have moved the drive by exactly that
    // much, with no time step in between.
    EXPECT_NEAR(crane.state.trolleyDrivePos - previous, crane.state.trolleySpeed, 1e-12);
}

// The stable targets are written as widened floats on purpose. 1.0f / 3 differs from the double
// 1.0 / 3 by about 1e-8, far more than the 1e-12 tolerance.
INSTANTIATE_TEST_SUITE_P(
    Targets, TrolleySpeedRamp,
    ::testing::Values(SpeedCase{kClassic, -1.0f / 3, 0.33}, SpeedCase{kClassic, 1.0f / 3, -0.34},
                      SpeedCase{kClassic, 0.0f, 0.0},
                      SpeedCase{kStable, -1.0f / 3, static_cast<double>(1.0f / 3)},
                      SpeedCase{kStable, 1.0f / 3, static_cast<double>(-1.0f / 3)},
                      SpeedCase{kStable, 0.0f, 0.0}));

struct ReleaseCase {
    SimulationModel model;
    bool stops;
};

class ReleasedTrolley : public ::testing::TestWithParam<ReleaseCase> {};

// In at full stick, then released: the stable drive stops; the classic one takes a value that
// lands a hair off 0 back a full step and creeps on at 0.01 m per tick for ever.
TEST_P(ReleasedTrolley, StopsOrCreeps) {
    InitialisedCrane crane = CraneWith(GetParam().model);
    // Thirty steps of 0.01 bring the speed to about -0.30, short of the -0.3333 target, so the
    // release starts from a sum of rounded steps.
    for (int tick = 0; tick < 30; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 1.0f / 3, kReleased);
    }
    // Thirty ticks undo the ramp; the five spare ones let each model show what it does once it is
    // next to 0.
    for (int tick = 0; tick < 35; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    const double released = crane.state.trolleyDrivePos;
    for (int tick = 0; tick < 100; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    if (GetParam().stops) {
        EXPECT_EQ(crane.state.trolleySpeed, 0.0);
        EXPECT_EQ(crane.state.trolleyDrivePos, released);
    } else {
        EXPECT_NEAR(crane.state.trolleySpeed, -0.01, 1e-12);
        EXPECT_NEAR(crane.state.trolleyDrivePos, released - 100 * 0.01, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModels, ReleasedTrolley,
                         ::testing::Values(ReleaseCase{kStable, true},
                                           ReleaseCase{kClassic, false}));

TEST(OperatorDrives, ReleasedHoistStopsInTheStableModel) {
    InitialisedCrane crane = CraneWith(kStable);
    // The target of 1/6 is reached on tick 17: sixteen full steps give 0.16 and a shortened one
    // the rest. The release needs as many ticks again, well within the 35 below.
    for (int tick = 0; tick < 30; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 1.0f / 6, 0.0f, kReleased);
    }
    for (int tick = 0; tick < 35; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    const double released = crane.state.hoistLength;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    EXPECT_EQ(crane.state.hoistSpeed, 0.0);
    EXPECT_EQ(crane.state.hoistLength, released);
}

TEST(OperatorDrives, TrolleyStopsAtTheEndsWhileItsSpeedStays) {
    InitialisedCrane crane;
    // A step of 0.3 from 61.9 would give 62.2, past the end stop, so the position is cut back
    // while the speed is left alone.
    crane.state.trolleyDrivePos = 61.9;
    crane.state.trolleySpeed = 0.3;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, -0.3f, kReleased);
    EXPECT_EQ(crane.state.trolleyDrivePos, kTrolleyEndStop);
    // Only a lower bound is checked, because -0.3f widened to double is not exactly 0.3 and the
    // ramp may adjust the speed by that tiny difference.
    EXPECT_GT(crane.state.trolleySpeed, 0.29);
    crane.state.trolleyDrivePos = -61.9;
    crane.state.trolleySpeed = -0.3;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.3f, kReleased);
    EXPECT_EQ(crane.state.trolleyDrivePos, -kTrolleyEndStop);
}

TEST(OperatorDrives, HoistNeverGoesBelowSixAndHasNoUpperLimit) {
    InitialisedCrane crane;
    // 6.005 - 0.5 would be 5.505, so the length is held at the minimum. The command of -0.5 equals
    // the present speed and is exact in binary, which keeps the ramp out of the result.
    crane.state.hoistLength = 6.005;
    crane.state.hoistSpeed = -0.5;
    UpdateOperatorDrives(crane.state, crane.params, -0.5f, 0.0f, kReleased);
    EXPECT_EQ(crane.state.hoistLength, kMinHoistLength);
    EXPECT_EQ(crane.state.hoistSpeed, -0.5);
    crane.state.hoistLength = 500;
    crane.state.hoistSpeed = 0.5;
    UpdateOperatorDrives(crane.state, crane.params, 0.5f, 0.0f, kReleased);
    EXPECT_EQ(crane.state.hoistLength, 500.5);
}

TEST(OperatorDrives, SwingCorrectionUsesTheHoistLengthBeforeItsStep) {
    InitialisedCrane crane;
    crane.params.swing = 2;
    crane.params.swingMode = 1;
    // A controller's choice counts buttons from 1, so choice 2 reads buttons[1].
    const std::int32_t buttons[4] = {0, 1, 0, 0};
    crane.state.swingAngle = 0.1;
    crane.state.swingRate = 0.05;
    crane.state.hoistSpeed = 0.5;
    UpdateOperatorDrives(crane.state, crane.params, 0.5f, 0.0f, buttons);
    // The correction is 0.06 - 0.015 = 0.045, scaled by 25 / 20 to 0.05625 m. With the length
    // after this tick's hoist step, 25.5, it would be 0.057375, so the comparison pins the order
    // of the two updates.
    EXPECT_EQ(crane.state.trolleyDrivePos, 10.0 + (0.6 * 0.1 - 0.3 * 0.05) * (25.0 / 20));
    EXPECT_EQ(crane.state.hoistLength, 25.5);
}

TEST(OperatorDrives, ClassicCentreOfGravityTowardOneEndsAHairBelowIt) {
    InitialisedCrane crane = CraneWith(kClassic);
    crane.params.loadCgZ = 1.0;
    // The offset starts at 0.5 and moves 0.05 per tick: nine steps make 0.95, and the tenth tick
    // must not leave it at 1.0.
    for (int tick = 0; tick < 10; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    EXPECT_NEAR(crane.state.cgOffset(2, 0), 0.95, 1e-12);
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    EXPECT_NEAR(crane.state.cgOffset(2, 0), 0.95, 1e-12);
}

TEST(OperatorDrives, ClassicCentreOfGravityTowardZeroPassesAHairAboveIt) {
    InitialisedCrane crane = CraneWith(kClassic);
    crane.params.loadCgZ = 0.0;
    double z[14];
    // Each tick's offset is kept, so z[8] is the value after tick 9. Ten subtractions of 0.05 from
    // 0.5 leave about 6.9e-17 instead of 0; that still counts as above the target, so tick 11
    // takes another full step to -0.05.
    for (double& value : z) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
        value = crane.state.cgOffset(2, 0);
    }
    EXPECT_NEAR(z[8], 0.05, 1e-12);
    EXPECT_GT(z[9], 0.0);
    EXPECT_NEAR(z[9], 6.9e-17, 0.1e-17);
    for (int tick = 10; tick < 14; ++tick) {
        EXPECT_NEAR(z[tick], -0.05, 1e-12) << tick + 1;
    }
}

struct TargetCase {
    double target;
    // Counted from the initial offset of 0.5 at 0.05 per tick: -1.3 lies 1.8 away and takes 36
    // ticks.
    int ticks;  // until the stable ramp is on the target (toward 0: a hair above it on tick 10)
    double classic;  // where the classic ramp ends, at most one step below
};

class StableRamp : public ::testing::TestWithParam<TargetCase> {};

// CG_Z typed as 0 is 0 in use; the classic ramp stays -0.05 below it.
TEST_P(StableRamp, CentreOfGravityReachesItsTargetAndStays) {
    const TargetCase& c = GetParam();
    for (SimulationModel model : {kStable, kClassic}) {
        InitialisedCrane crane = CraneWith(model);
        crane.params.loadCgZ = c.target;
        // Five ticks beyond arrival show that the offset stays put. The stable model is compared
        // exactly on each of them, the classic one only after the last.
        for (int tick = 0; tick < c.ticks + 5; ++tick) {
            UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
            if (model == kStable && tick + 1 >= c.ticks) {
                EXPECT_EQ(crane.state.cgOffset(2, 0), c.target) << tick + 1;
            }
        }
        if (model == kClassic) {
            EXPECT_NEAR(crane.state.cgOffset(2, 0), c.classic, 1e-12);
        }
    }
}

// The target 0.52 is less than one step from the start: the stable ramp takes a 0.02 step, while
// the classic one remains at 0.5 because 0.55 would be above it.
INSTANTIATE_TEST_SUITE_P(Targets, StableRamp,
                         ::testing::Values(TargetCase{0.0, 11, -0.05}, TargetCase{1.0, 10, 0.95},
                                           TargetCase{0.52, 1, 0.5}, TargetCase{-1.3, 36, -1.3}));

TEST(OperatorDrives, MassRampsOneKilogramPerTick) {
    for (SimulationModel model : {kStable, kClassic}) {
        InitialisedCrane crane = CraneWith(model);
        // The mass starts at 20000, so three whole steps give 20003 in both models and leave a
        // remainder smaller than a step.
        crane.params.loadMass = 20003.5;
        for (int tick = 0; tick < 3; ++tick) {
            UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
        }
        EXPECT_EQ(crane.state.simMass, 20003.0);
        // The last half kilogram: reached in the stable model, never in the classic one.
        const double settled = model == kStable ? 20003.5 : 20003.0;
        for (int tick = 0; tick < 5; ++tick) {
            UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
            EXPECT_EQ(crane.state.simMass, settled);
        }
    }
}

TEST(OperatorDrives, StableSwingCorrectionIsBoundedAndStopsAtTheEnds) {
    // A load flung above the anchors turns the swing angle over: its rate is hundreds of rad/s.
    const std::int32_t held[4] = {0, 1, 0, 0};
    struct Row {
        SimulationModel model;
        double trolleyBefore;
        double trolleyAfter;
    };
    // This is (-2.22 + 75) * 1.25 = 90.975 m in a single tick. The stable model cuts it to 2 m and
    // then applies the end stop, so 61 becomes 62 rather than 63; the classic one adds it whole,
    // past the end.
    const double unbounded = (0.6 * -3.7 - 0.3 * -250.0) * (25.0 / 20);
    for (const Row& row :
         {Row{kStable, 10.0, 12.0}, Row{kStable, 61.0, 62.0}, Row{kClassic, 10.0, 10.0 + unbounded},
          Row{kClassic, 61.0, 61.0 + unbounded}}) {
        InitialisedCrane crane = CraneWith(row.model);
        crane.params.swing = 2;
        crane.params.swingMode = 1;
        crane.state.trolleyDrivePos = row.trolleyBefore;
        crane.state.swingAngle = -3.7;
        crane.state.swingRate = -250.0;
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, held);
        EXPECT_EQ(crane.state.trolleyDrivePos, row.trolleyAfter) << ModelName(row.model);
    }
}

TEST(OperatorDrives, StableSwayShiftIsBoundedToTwoMetres) {
    const std::int32_t held[4] = {0, 0, 1, 0};
    // The values cover both sides of the bound: -7.5 and 30 are cut to 2 and -2, -2.0 lies exactly
    // on the limit and 1.9 passes unchanged as -1.9.
    for (const double velocity : {-7.5, -2.0, 1.9, 30.0}) {
        for (SimulationModel model : {kStable, kClassic}) {
            InitialisedCrane crane = CraneWith(model);
            crane.params.sway = 3;
            crane.params.swayMode = 1;
            crane.state.loadVel(1, 0) = velocity;
            UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, held);
            const double expected =
                model == kClassic ? -velocity : std::clamp(-velocity, -2.0, 2.0);
            EXPECT_EQ(crane.state.wagonShift, expected) << ModelName(model) << " " << velocity;
        }
    }
}

// One row: the skew and sway choice and mode, the buttons, what the switches show afterwards.
struct SwitchCase {
    std::int32_t choice;
    std::int32_t mode;
    // Choices 1 to 4 select buttons[choice - 1]; other values must not be used as an index.
    std::int32_t buttons[4];
    bool skewBefore;
    bool skewAfter;
    double shiftAfter;  // with loadVel(1) = 0.2 and wagonShift 0.7 before
};

class ControllerSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ControllerSwitches, FollowTheirButtonAndMode) {
    const SwitchCase& c = GetParam();
    InitialisedCrane crane;
    crane.params.skew = c.choice;
    crane.params.skewMode = c.mode;
    crane.params.sway = c.choice;
    crane.params.swayMode = c.mode;
    crane.state.skewControlActive = c.skewBefore;
    // A start value that no active or released controller would produce, so a shift still at 0.7
    // proves the sway switch was not touched.
    crane.state.wagonShift = 0.7;
    crane.state.loadVel(1, 0) = 0.2;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, c.buttons);
    EXPECT_EQ(crane.state.skewControlActive, c.skewAfter);
    EXPECT_EQ(crane.state.wagonShift, c.shiftAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ControllerSwitches,
    ::testing::Values(
        // Held button with mode 1: on; shift against the load's lateral velocity.
        SwitchCase{3, 1, {0, 0, 1, 0}, false, true, -0.2},
        // Released button with mode 1: off, and no shift at once.
        SwitchCase{3, 1, {0, 0, 0, 0}, true, false, 0.0},
        // Mode 0 works while the button is released.
        SwitchCase{1, 0, {0, 1, 1, 1}, false, true, -0.2},
        SwitchCase{4, 0, {0, 0, 0, 1}, true, false, 0.0},
        // Choice 0 leaves both as they are.
        SwitchCase{0, 1, {1, 1, 1, 1}, true, true, 0.7},
        SwitchCase{0, 0, {0, 0, 0, 0}, false, false, 0.7},
        // A negative choice, and one above 4 from an edited store, switch nothing.
        SwitchCase{-1, 0, {0, 0, 0, 0}, true, true, 0.7},
        SwitchCase{5, 0, {0, 0, 0, 0}, false, false, 0.7},
        SwitchCase{2147483647, 1, {1, 1, 1, 1}, true, true, 0.7}));

TEST(OperatorDrives, ControllersOnOneButtonSwitchTogether) {
    InitialisedCrane crane;
    crane.params.skew = crane.params.sway = crane.params.swing = 2;
    crane.params.skewMode = crane.params.swayMode = crane.params.swingMode = 1;
    crane.state.swingAngle = 0.1;
    crane.state.loadVel(1, 0) = 0.3;
    const std::int32_t held[4] = {0, 1, 0, 0};
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, held);
    EXPECT_TRUE(crane.state.skewControlActive);
    EXPECT_EQ(crane.state.wagonShift, -0.3);
    EXPECT_GT(crane.state.trolleyDrivePos, 10.0);
    // Releasing the shared button must switch both off within one call, with the shift returning
    // to 0 at once rather than ramping.
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    EXPECT_FALSE(crane.state.skewControlActive);
    EXPECT_EQ(crane.state.wagonShift, 0.0);
}

}  // namespace
