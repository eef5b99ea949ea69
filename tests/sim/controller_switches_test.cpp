// The controller lamps' view of the step: each flag is on exactly when the step let that
// controller act on the crane.
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/controller_switches.h"
#include "sim/operator_drives.h"
#include "sim_test_support.h"

namespace {

using simtest::InitialisedCrane;

// One row: the three controllers' button choice and mode, the buttons of the tick.
struct SwitchCase {
    std::int32_t swing, swingMode, skew, skewMode, sway, swayMode;
    std::int32_t buttons[4];
};

class ControllerSwitchesFollowTheStep : public testing::TestWithParam<SwitchCase> {};

TEST_P(ControllerSwitchesFollowTheStep, OnExactlyWhenTheControllerActed) {
    const SwitchCase& c = GetParam();
    InitialisedCrane crane;
    crane.params.swing = c.swing;
    crane.params.swingMode = c.swingMode;
    crane.params.skew = c.skew;
    crane.params.skewMode = c.skewMode;
    crane.params.sway = c.sway;
    crane.params.swayMode = c.swayMode;
    // A swinging, drifting load, so that each controller leaves a mark when it acts.
    crane.state.swingAngle = 0.1;
    crane.state.loadVel(1, 0) = 0.25;
    crane.state.wagonShift = 0.5;  // neither 0 nor -0.25: untouched when sway has no button
    const double trolleyBefore = crane.state.trolleyDrivePos;

    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, c.buttons);
    const ControllerSwitches on =
        ControllerSwitchesOf(crane.params, c.buttons, crane.state.skewControlActive);

    EXPECT_EQ(on.swing, crane.state.trolleyDrivePos != trolleyBefore);
    EXPECT_EQ(on.sway, crane.state.wagonShift == -0.25);
    EXPECT_EQ(on.skew, crane.state.skewControlActive);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ControllerSwitchesFollowTheStep,
    testing::Values(
        // The defaults' kind of layout: each on its own button, held to work.
        SwitchCase{1, 1, 2, 1, 3, 1, {1, 0, 0, 0}}, SwitchCase{1, 1, 2, 1, 3, 1, {0, 1, 1, 0}},
        SwitchCase{1, 1, 2, 1, 3, 1, {0, 0, 0, 0}},
        // Mode 0: working while the button is released.
        SwitchCase{4, 0, 4, 0, 4, 0, {0, 0, 0, 0}}, SwitchCase{4, 0, 4, 0, 4, 0, {0, 0, 0, 1}},
        // No button chosen: nothing is switched.
        SwitchCase{0, 1, 0, 1, 0, 1, {1, 1, 1, 1}},
        // A choice past the fourth button from an edited store switches nothing either.
        SwitchCase{5, 1, 5, 1, 5, 1, {1, 1, 1, 1}},
        // Two controllers on one button go together.
        SwitchCase{2, 1, 3, 1, 2, 1, {0, 1, 0, 0}}));

TEST(ControllerSwitches, SkewWithoutAButtonKeepsTheSwitchTheStepLeft) {
    InitialisedCrane crane;
    crane.params.skew = 0;
    crane.state.skewControlActive = true;
    const std::int32_t buttons[4] = {0, 0, 0, 0};
    UpdateOperatorDrives(crane.state, crane.params, 0.0f, 0.0f, buttons);
    EXPECT_TRUE(ControllerSwitchesOf(crane.params, buttons, crane.state.skewControlActive).skew);
}

}  // namespace
