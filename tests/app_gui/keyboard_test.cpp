// Driving the window from the keyboard: synthesised key events, and the operator input each tick
// then receives; where the keys go whatever has the focus; Enter in a field gives them back to the
// view; the legend; a replay takes the keys.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/key_legend.h"
#include "driving/tick_input.h"
#include "params/crane_parameters.h"
#include "window/harbex_dlg.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// A scene control that notes the keys it is given.
class KeyNotingView : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        event->accept();
    }
};

struct KeyWindow {
    KeyWindow() {
        t.window.reset();
        t.window = std::make_unique<CHarbexDlg>(t.joystick, [this](QWidget* parent) {
            view = new KeyNotingView(parent);
            return SceneControl{view, &t.standin};
        });
        theMainDialog = t.window.get();
        t.ShowStopped();
    }
    const OperatorInput& Tick() {
        t.Ticks(1);
        return t.window->TickInput().LastInput();
    }
    std::vector<int> Buttons() const {
        const OperatorInput& in = t.window->TickInput().LastInput();
        return {in.buttons, in.buttons + 4};
    }
    WindowTest t;
    KeyNotingView* view = nullptr;
};

struct DriveRow {
    const char* name;
    Qt::Key key;
    double x;
    double y;
};

void PrintTo(const DriveRow& row, std::ostream* os) { *os << row.name; }

class HeldKeyDrives : public testing::TestWithParam<DriveRow> {};

TEST_P(HeldKeyDrives, AFullStrokeWhileHeldAndRestAfter) {
    const DriveRow& row = GetParam();
    KeyWindow w;
    // Wherever the focus is: on the slider, the arrows would move it otherwise.
    w.t.window->m_slider->setFocus();
    QTest::keyPress(w.t.window->m_slider, row.key);
    for (int tick = 0; tick < 3; ++tick) {
        const OperatorInput& in = w.Tick();
        EXPECT_EQ(in.x, row.x);
        EXPECT_EQ(in.y, row.y);
    }
    EXPECT_EQ(w.t.window->m_slider->value(), 0);
    QTest::keyRelease(w.t.window->m_slider, row.key);
    const OperatorInput& in = w.Tick();
    EXPECT_EQ(in.x, 0.0);
    EXPECT_EQ(in.y, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyDrives,
                         testing::Values(DriveRow{"right_trolley_out", Qt::Key_Right, 0.0, -1.0},
                                         DriveRow{"d_trolley_out", Qt::Key_D, 0.0, -1.0},
                                         DriveRow{"left_trolley_in", Qt::Key_Left, 0.0, 1.0},
                                         DriveRow{"a_trolley_in", Qt::Key_A, 0.0, 1.0},
                                         DriveRow{"up_hoist_up", Qt::Key_Up, -1.0, 0.0},
                                         DriveRow{"w_hoist_up", Qt::Key_W, -1.0, 0.0},
                                         DriveRow{"down_hoist_down", Qt::Key_Down, 1.0, 0.0},
                                         DriveRow{"s_hoist_down", Qt::Key_S, 1.0, 0.0}),
                         [](const testing::TestParamInfo<DriveRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(KeyboardWindow, KeysDriveTheCraneAndCombineWithTheJoystick) {
    KeyWindow w;
    // The stick pushed: half a stroke on X, button 2.
    w.t.joystick.sample.x = 32768 + 16384;
    w.t.joystick.sample.buttons = 0b0010;
    const double stickX = w.Tick().x;
    EXPECT_GT(stickX, 0.4);

    QTest::keyPress(w.t.window.get(), Qt::Key_Up);  // overrides the stick's X
    QTest::keyPress(w.t.window.get(), Qt::Key_1);
    const OperatorInput& held = w.Tick();
    EXPECT_EQ(held.x, -1.0);
    EXPECT_EQ(held.y, 0.0);
    EXPECT_EQ(w.Buttons(), (std::vector<int>{1, 1, 0, 0}));

    QTest::keyRelease(w.t.window.get(), Qt::Key_Up);
    QTest::keyRelease(w.t.window.get(), Qt::Key_1);
    EXPECT_EQ(w.Tick().x, stickX);
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 1, 0, 0}));

    // The trolley really moves: held out for a while, its read-out has grown.
    w.t.joystick.sample = JoystickSample{32768, 32768, 32768, 0};
    QTest::keyPress(w.t.window.get(), Qt::Key_Right);
    w.t.Ticks(60);
    QTest::keyRelease(w.t.window.get(), Qt::Key_Right);
    EXPECT_GT(std::stod(w.t.Text(1007)), 10.5);
}

// With notches (N) each press of an arrow steps its drive; the drive keeps its notch when the key
// is let go, the notches show over the view, and 0 brings both drives to rest.
TEST(KeyboardWindow, NotchesDriveAtAShareOfTheStrokeAndShowOverTheView) {
    KeyWindow w;
    QWidget* window = w.t.window.get();
    QTest::keyClick(window, Qt::Key_N);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Up);
    const OperatorInput& notched = w.Tick();
    EXPECT_EQ(notched.y, -0.5);
    EXPECT_EQ(notched.x, -0.25);
    EXPECT_EQ(w.t.window->TickInput().NoticeText(), "Notches: trolley 2 of 4 out, hoist 1 of 4 up");
    w.t.Ticks(40);
    EXPECT_EQ(w.Tick().y, -0.5);  // held without a key down
    const double trolley = std::stod(w.t.Text(1007));
    EXPECT_GT(trolley, 10.5);
    QTest::keyClick(window, Qt::Key_0);
    EXPECT_EQ(w.Tick().y, 0.0);
    EXPECT_EQ(w.t.window->TickInput().NoticeText(), "Notches: trolley at rest, hoist at rest");
    QTest::keyClick(window, Qt::Key_N);
    w.Tick();
    EXPECT_EQ(w.t.window->TickInput().NoticeText(),
              "Notches off: a drive key drives at full stroke while held");
}

TEST(KeyboardWindow, ShiftLatchesAButtonUntilItIsPressedAgain) {
    KeyWindow w;
    QTest::keyClick(w.t.window.get(), Qt::Key_3, Qt::ShiftModifier);
    w.Tick();
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 0, 1, 0}));
    w.t.Ticks(5);
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 0, 1, 0}));
    // A layout's shifted sign for 4 latches button 4.
    QTest::keyClick(w.t.window.get(), Qt::Key_Dollar, Qt::ShiftModifier);
    w.Tick();
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 0, 1, 1}));
    QTest::keyClick(w.t.window.get(), Qt::Key_3);
    QTest::keyClick(w.t.window.get(), Qt::Key_4);
    w.Tick();
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 0, 0, 0}));
}

TEST(KeyboardWindow, SkewKeysStepTheSliderOneDegreePerPress) {
    KeyWindow w;
    QSlider* slider = w.t.window->m_slider;
    QTest::keyClick(w.t.window.get(), Qt::Key_E);
    QTest::keyClick(w.t.window.get(), Qt::Key_E);
    EXPECT_EQ(w.Tick().slider, 2);
    EXPECT_EQ(slider->value(), 2);
    // An auto-repeated press is no further press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
    QApplication::sendEvent(w.t.window.get(), &repeat);
    EXPECT_EQ(w.Tick().slider, 2);
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(w.t.window.get(), Qt::Key_Q);
    EXPECT_EQ(w.Tick().slider, -10);
}

TEST(KeyboardWindow, ViewKeysAlwaysGoToTheViewNeverToTheSlider) {
    KeyWindow w;
    QSlider* slider = w.t.window->m_slider;
    slider->setValue(3);
    slider->setFocus();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home})
        QTest::keyClick(slider, key);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(w.view->keys, (std::vector<int>{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home}));
    EXPECT_EQ(w.Tick().slider, 3);
}

TEST(KeyboardWindow, TextFieldBeingEditedKeepsItsKeys) {
    KeyWindow w;
    QLineEdit* mass = w.t.window->Field(CHarbexDlg::kLoadMass);
    mass->setFocus();
    mass->selectAll();
    QTest::keyClicks(mass, "3e4");
    QTest::keyPress(mass, Qt::Key_Left);  // moves the cursor, not the trolley
    const OperatorInput& in = w.Tick();
    QTest::keyRelease(mass, Qt::Key_Left);
    EXPECT_EQ(mass->text(), "3e4");
    EXPECT_EQ(in.massText, "3e4");
    EXPECT_EQ(in.y, 0.0);
    EXPECT_EQ(in.slider, 0);
    EXPECT_EQ(w.Buttons(), (std::vector<int>{0, 0, 0, 0}));
    // A read-only field is not edited: the keys drive.
    mass->setReadOnly(true);
    QTest::keyPress(mass, Qt::Key_Left);
    EXPECT_EQ(w.Tick().y, 1.0);
    QTest::keyRelease(mass, Qt::Key_Left);
}

// Enter in a load field applies the value and gives the keys back to the view: the next E skews
// instead of typing over the value (which would make it 0).
TEST(KeyboardWindow, EnterInALoadFieldHandsTheKeysBackToTheView) {
    const struct {
        int field;
        const char* typed;
        double CraneParameters::*parameter;
        double value;
    } rows[] = {{CHarbexDlg::kLoadMass, "31000", &CraneParameters::loadMass, 31000.0},
                {CHarbexDlg::kLoadCgZ, "1.5", &CraneParameters::loadCgZ, 1.5}};
    for (const auto& row : rows) {
        KeyWindow w;
        QLineEdit* field = w.t.window->Field(row.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, row.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(w.t.window->focusWidget(), w.view) << row.typed;
        // The next key goes where the keyboard's focus is, as a typed one does.
        QTest::keyClick(w.t.window->focusWidget(), Qt::Key_E);
        EXPECT_EQ(w.Tick().slider, 1) << row.typed;
        EXPECT_EQ(w.t.window->m_slider->value(), 1) << row.typed;
        EXPECT_EQ(field->text().toStdString(), row.typed);
        EXPECT_EQ(theCraneParameters.*row.parameter, row.value) << row.typed;
    }
}

TEST(KeyboardWindow, AClickIntoTheViewDrivesAgainAndLosingTheWindowReleasesTheKeys) {
    KeyWindow w;
    w.view->setFocusPolicy(Qt::StrongFocus);
    QLineEdit* cgZ = w.t.window->Field(CHarbexDlg::kLoadCgZ);
    cgZ->setFocus();
    QTest::mouseClick(w.view, Qt::LeftButton);
    EXPECT_EQ(w.t.window->focusWidget(), w.view);
    QTest::keyPress(w.view, Qt::Key_W);
    EXPECT_EQ(w.Tick().x, -1.0);
    EXPECT_EQ(cgZ->text(), "0");
    // Another window takes the keyboard (a dialog opens): the release will not come here.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.t.window.get(), &deactivate);
    EXPECT_EQ(w.Tick().x, 0.0);
}

TEST(KeyboardWindow, LegendOnF1AndInTheViewsMenuNamesTheSource) {
    KeyWindow w;
    CKeyLegend* legend = w.t.window->TickInput().Legend();
    EXPECT_TRUE(legend->isHidden());
    QTest::keyClick(w.t.window.get(), Qt::Key_F1);
    EXPECT_FALSE(legend->isHidden());
    EXPECT_EQ(legend->Source(), "joystick and the keyboard");
    const QList<QAction*> actions = w.view->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_TRUE(actions[0]->text().startsWith("Keys"));
    actions[0]->trigger();
    EXPECT_TRUE(legend->isHidden());

    // Without a stick, the keyboard alone.
    w.t.joystick.working = false;
    w.t.Ticks(2);
    EXPECT_EQ(legend->Source(), "keyboard");
    EXPECT_EQ(w.t.window->TickInput().NoticeText(), "Joystick unplugged: the stick is at rest");
}

TEST(KeyboardWindow, ReplayTakesTheKeysAndGivesTheRecordedInput) {
    KeyWindow w;
    RunFiles files;
    files.replaying = true;
    files.replayPath = "recorded.csv";
    CommandRow row;
    row.tick = 2;
    row.input.x = 0.25;
    row.input.slider = 4;
    row.input.massText = "30000";
    files.replay.push_back(row);
    w.t.window->TickInput().UseRunFiles(std::move(files));
    QTest::keyPress(w.t.window.get(), Qt::Key_Right);
    EXPECT_EQ(w.Tick().y, 0.0);  // tick 1: at rest, the key does nothing
    const OperatorInput& second = w.Tick();
    EXPECT_EQ(second.x, 0.25);
    EXPECT_EQ(second.y, 0.0);
    EXPECT_EQ(w.t.window->m_slider->value(), 4);
    EXPECT_EQ(w.t.Text(CHarbexDlg::kLoadMass), "30000");
    QTest::keyRelease(w.t.window.get(), Qt::Key_Right);
    EXPECT_TRUE(
        w.t.window->TickInput().Legend()->Source().startsWith("the recording recorded.csv"));
}

}  // namespace
