// The stick hub over SDL's virtual sticks: a game controller read in its fixed layout, and sticks
// unplugged and plugged in again while the crane runs.
#include <gtest/gtest.h>

#include "input/joystick.h"
#include "input/stick_hub.h"
#include "virtual_sticks.h"

namespace {

using StickHubTest = SdlStickTest;

std::vector<std::int32_t> Pressed(const StickState& state) {
    return {state.buttons, state.buttons + 4};
}

TEST_F(StickHubTest, GameControllerIsReadInItsLayoutNotInItsAxisOrder) {
    VirtualStick& pad = AttachPad();
    CJoyStick reader(device);
    ASSERT_EQ(reader.m_lastError, kJoystickOk);
    CStickHub hub(device, reader);
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kGamepad);
    EXPECT_EQ(hub.SourceName(), "game controller 'test pad'");
    EXPECT_EQ(hub.State().x, 0.0);
    EXPECT_EQ(hub.State().y, 0.0);

    // Left stick right and up: trolley out (y negative) and hoist up (x negative); axes 0 and 1,
    // which a joystick would read as X and Y, change nothing.
    Axes(pad, {32767, 32767, 32767, -32768, -32768, -32768});
    Buttons(pad, {0, 3}, 6);
    hub.Poll();
    EXPECT_NEAR(hub.State().y, -1.0, 1e-4);
    EXPECT_NEAR(hub.State().x, -1.0, 1e-4);
    EXPECT_EQ(hub.State().z, 0.0);
    EXPECT_EQ(Pressed(hub.State()), (std::vector<std::int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(hub.State().skewSteps, 0);

    // Within the dead band the stick is at rest.
    Axes(pad, {0, 0, 2000, -2000, -32768, -32768});
    hub.Poll();
    EXPECT_EQ(hub.State().x, 0.0);
    EXPECT_EQ(hub.State().y, 0.0);

    // The right shoulder steps the slider once per press; a trigger the other way.
    Buttons(pad, {5}, 6);
    hub.Poll();
    EXPECT_EQ(hub.State().skewSteps, 1);
    hub.Poll();
    EXPECT_EQ(hub.State().skewSteps, 0);  // held is one press
    Buttons(pad, {}, 6);
    Axes(pad, {0, 0, 0, 0, 32767, -32768});
    hub.Poll();
    EXPECT_EQ(hub.State().skewSteps, -1);
    EXPECT_EQ(Pressed(hub.State()), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(StickHubTest, JoystickUnpluggedRestsAndPluggedInAgainIsTakenUp) {
    VirtualStick& stick = Attach(3, 4);
    CJoyStick reader(device);
    CStickHub hub(device, reader);
    EXPECT_EQ(hub.State().kind, StickKind::kJoystick);
    Axes(stick, {32767, -32768, 0});
    Buttons(stick, {0, 2}, 4);
    hub.Poll();
    const double pushed = hub.State().x;
    EXPECT_GT(pushed, 0.99);
    EXPECT_EQ(Pressed(hub.State()), (std::vector<std::int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(hub.TakeNotice(), "");

    Detach(stick);
    hub.Poll();  // the failed read: this tick keeps the last values, as it always did
    EXPECT_EQ(hub.State().x, pushed);
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kNone);
    EXPECT_EQ(hub.State().x, 0.0);
    EXPECT_EQ(hub.State().y, 0.0);
    EXPECT_EQ(Pressed(hub.State()), (std::vector<std::int32_t>{0, 0, 0, 0}));  // released
    EXPECT_EQ(hub.TakeNotice(), "Joystick 'test stick' unplugged: the stick is at rest");
    EXPECT_TRUE(questions.empty());

    // Plugged in again, held off-centre: that is its rest now.
    VirtualStick& again = Attach(3, 4);
    Axes(again, {-20000, 0, 0});
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kJoystick);
    EXPECT_EQ(hub.State().x, 0.0);
    EXPECT_EQ(hub.TakeNotice(), "Joystick 'test stick' plugged in");
    Axes(again, {32767, 0, 0});
    Buttons(again, {3}, 4);
    hub.Poll();
    EXPECT_EQ(hub.State().x, NormalisePosition(65535) - NormalisePosition(12768));
    EXPECT_EQ(Pressed(hub.State()), (std::vector<std::int32_t>{0, 0, 0, 1}));
    EXPECT_TRUE(questions.empty());
}

TEST_F(StickHubTest, WhenTheStickInUseGoesAnotherStillPluggedInTakesOver) {
    VirtualStick& first = Attach(3, 4, "first stick");
    VirtualStick& second = Attach(3, 4, "second stick");
    CJoyStick reader(device);
    CStickHub hub(device, reader);
    hub.Poll();
    EXPECT_EQ(hub.SourceName(), "joystick 'first stick'");
    Detach(first);
    hub.Poll();
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kNone);
    hub.Poll();
    EXPECT_EQ(hub.SourceName(), "joystick 'second stick'");
    Axes(second, {0, 32767, 0});
    hub.Poll();
    EXPECT_GT(hub.State().y, 0.99);
}

TEST_F(StickHubTest, WithoutAStickAtStartAGameControllerPluggedInLaterDrives) {
    CJoyStick reader(device);
    EXPECT_EQ(questions.size(), 1u);  // the start-up question, answered Yes
    CStickHub hub(device, reader);
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kNone);
    EXPECT_EQ(hub.SourceName(), "");

    VirtualStick& pad = AttachPad();
    hub.Poll();
    EXPECT_EQ(hub.State().kind, StickKind::kGamepad);
    EXPECT_EQ(hub.TakeNotice(), "Game controller 'test pad' plugged in");
    Axes(pad, {0, 0, -32768, 0, -32768, -32768});  // left: trolley in
    hub.Poll();
    EXPECT_NEAR(hub.State().y, 1.0, 1e-4);

    Detach(pad);
    hub.Poll();  // a game controller rests at once
    EXPECT_EQ(hub.State().kind, StickKind::kNone);
    EXPECT_EQ(hub.State().y, 0.0);
    EXPECT_EQ(hub.TakeNotice(), "Game controller 'test pad' unplugged: the stick is at rest");
}

}  // namespace
