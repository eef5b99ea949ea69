// The per-tick drives: speed ramps, limits, the swing correction, controller switches and the
// ramps of the centre of gravity and the mass.
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/operator_drives.h"
#include "sim_test_support.h"

namespace {

using simtest::InitialisedCrane;

constexpr std::int32_t kReleased[4] = {0, 0, 0, 0};

struct SpeedCase {
    float trolleyCommand;
    double settled;
};

class TrolleySpeedRamp : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TrolleySpeedRamp, SettlesAtTheFirstStepNotAboveTheTarget) {
    InitialisedCrane crane;
    const float command = GetParam().trolleyCommand;
    double previous = 0;
    for (int tick = 0; tick < 40; ++tick) {
        previous = crane.state.trolleyDrivePos;
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, command, kReleased);
    }
    EXPECT_NEAR(crane.state.trolleySpeed, GetParam().settled, 1e-12);
    EXPECT_NEAR(crane.state.trolleyDrivePos - previous, crane.state.trolleySpeed, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Targets, TrolleySpeedRamp,
                         ::testing::Values(SpeedCase{-1.0f / 3, 0.33}, SpeedCase{1.0f / 3, -0.34},
                                           SpeedCase{0.0f, 0.0}));

TEST(OperatorDrives, TrolleyStopsAtTheEndsWhileItsSpeedStays) {
    InitialisedCrane crane;
    crane.state.trolleyDrivePos = 61.9;
    crane.state.trolleySpeed = 0.3;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, -0.3f, kReleased);
    EXPECT_EQ(crane.state.trolleyDrivePos, 62.0);
    EXPECT_GT(crane.state.trolleySpeed, 0.29);
    crane.state.trolleyDrivePos = -61.9;
    crane.state.trolleySpeed = -0.3;
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.3f, kReleased);
    EXPECT_EQ(crane.state.trolleyDrivePos, -62.0);
}

TEST(OperatorDrives, HoistNeverGoesBelowSixAndHasNoUpperLimit) {
    InitialisedCrane crane;
    crane.state.hoistLength = 6.005;
    crane.state.hoistSpeed = -0.5;
    UpdateOperatorDrives(crane.state, crane.params, -0.5f, 0.0f, kReleased);
    EXPECT_EQ(crane.state.hoistLength, 6.0);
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
    const std::int32_t buttons[4] = {0, 1, 0, 0};
    crane.state.swingAngle = 0.1;
    crane.state.swingRate = 0.05;
    crane.state.hoistSpeed = 0.5;
    UpdateOperatorDrives(crane.state, crane.params, 0.5f, 0.0f, buttons);
    EXPECT_EQ(crane.state.trolleyDrivePos, 10.0 + (0.6 * 0.1 - 0.3 * 0.05) * (25.0 / 20));
    EXPECT_EQ(crane.state.hoistLength, 25.5);
}

TEST(OperatorDrives, CentreOfGravityTowardOneEndsAHairBelowIt) {
    InitialisedCrane crane;
    crane.params.loadCgZ = 1.0;
    for (int tick = 0; tick < 10; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    EXPECT_NEAR(crane.state.cgOffset(2, 0), 0.95, 1e-12);
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    EXPECT_NEAR(crane.state.cgOffset(2, 0), 0.95, 1e-12);
}

TEST(OperatorDrives, CentreOfGravityTowardZeroPassesAHairAboveIt) {
    InitialisedCrane crane;
    crane.params.loadCgZ = 0.0;
    double z[14];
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

TEST(OperatorDrives, MassRampsOneKilogramPerTick) {
    InitialisedCrane crane;
    crane.params.loadMass = 20003.5;
    for (int tick = 0; tick < 3; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    }
    EXPECT_EQ(crane.state.simMass, 20003.0);
    for (int tick = 0; tick < 5; ++tick) {
        UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
        EXPECT_EQ(crane.state.simMass, 20003.0);
    }
}

// One row: the skew and sway choice and mode, the buttons, what the switches show afterwards.
struct SwitchCase {
    std::int32_t choice;
    std::int32_t mode;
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
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, kReleased);
    EXPECT_FALSE(crane.state.skewControlActive);
    EXPECT_EQ(crane.state.wagonShift, 0.0);
}

}  // namespace
