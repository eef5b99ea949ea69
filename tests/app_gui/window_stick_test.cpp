// The window over SDL's virtual sticks: the input each tick receives from a game controller
// plugged in mid-run, unplugged (at rest, said in the window) and plugged in again.
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "driving/key_legend.h"
#include "driving/tick_input.h"
#include "scene/standin_browser.h"
#include "virtual_sticks.h"
#include "window/harbex_dlg.h"
#include "window_fixture.h"

namespace {

class WindowStickTest : public SdlStickTest {
protected:
    void Open() {
        apptest::LoadDefaultParameters();
        window = std::make_unique<CHarbexDlg>(device, [this](QWidget* parent) {
            return SceneControl{new QWidget(parent), &standin};
        });
        theMainDialog = window.get();
        window->show();
        window->Clock()->stop();
    }
    void TearDown() override {
        window.reset();
        theMainDialog = nullptr;
        SdlStickTest::TearDown();
    }
    const OperatorInput& Tick() {
        window->OnTimer();
        return window->TickInput().LastInput();
    }

    standin::StandinBrowser standin;
    std::unique_ptr<CHarbexDlg> window;
};

TEST_F(WindowStickTest, GameControllerPluggedInMidRunDrivesUnpluggedRestsAndReplugged) {
    Open();  // no stick: the question, answered Yes, and the keyboard
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Tick().x, 0.0);
    EXPECT_EQ(window->TickInput().Legend()->Source(), "keyboard");

    VirtualStick& pad = AttachPad();
    Tick();
    EXPECT_EQ(window->TickInput().NoticeText(), "Game controller 'test pad' plugged in");
    EXPECT_EQ(window->TickInput().Legend()->Source(),
              "game controller 'test pad' and the keyboard");
    Axes(pad, {0, 0, 32767, 0, -32768, -32768});  // left stick right: trolley out
    Buttons(pad, {1}, 6);                         // B: button 2
    const OperatorInput& driven = Tick();
    EXPECT_NEAR(driven.y, -1.0, 1e-4);
    EXPECT_EQ(driven.buttons[1], 1);
    // The right shoulder steps the slider; a held key overrides the stick.
    Buttons(pad, {1, 5}, 6);
    QTest::keyPress(window.get(), Qt::Key_Left);
    const OperatorInput& both = Tick();
    EXPECT_EQ(both.y, 1.0);
    EXPECT_EQ(both.slider, 1);
    QTest::keyRelease(window.get(), Qt::Key_Left);
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ShiftModifier);  // latched on the keyboard

    Detach(pad);
    const OperatorInput& rest = Tick();
    EXPECT_EQ(rest.y, 0.0);
    EXPECT_EQ(rest.x, 0.0);
    EXPECT_EQ(rest.buttons[1], 1);  // the latch stays
    EXPECT_EQ(rest.slider, 1);
    EXPECT_EQ(window->TickInput().NoticeText(),
              "Game controller 'test pad' unplugged: the stick is at rest");
    Tick();
    EXPECT_EQ(window->TickInput().NoticeText(),
              "Game controller 'test pad' unplugged: the stick is at rest");  // it stays said

    VirtualStick& again = AttachPad();
    Tick();
    Axes(again, {0, 0, 0, 32767, -32768, -32768});  // left stick down: hoist down
    const OperatorInput& back = Tick();
    EXPECT_NEAR(back.x, 1.0, 1e-4);
    EXPECT_EQ(back.y, 0.0);
}

TEST_F(WindowStickTest, JoystickUnpluggedAndPluggedInAgainMidRun) {
    VirtualStick& stick = Attach(3, 4);
    Open();
    EXPECT_TRUE(questions.empty());
    Axes(stick, {0, -32768, 0});  // forward: trolley out
    EXPECT_LT(Tick().y, -0.99);
    Detach(stick);
    Tick();
    const OperatorInput& rest = Tick();
    EXPECT_EQ(rest.y, 0.0);
    EXPECT_EQ(window->TickInput().NoticeText(),
              "Joystick 'test stick' unplugged: the stick is at rest");
    VirtualStick& again = Attach(3, 4);
    Tick();
    EXPECT_EQ(window->TickInput().NoticeText(), "Joystick 'test stick' plugged in");
    Axes(again, {32767, 0, 0});
    EXPECT_GT(Tick().x, 0.99);
}

}  // namespace
