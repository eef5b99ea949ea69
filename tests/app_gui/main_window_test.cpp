// The main window: initialisation, the clock tick, the slider, the load fields, Reset, Configure,
// errors in a tick, the scene control's layout and the ways the run ends.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "driving/slider_from_axis.h"
#include "input/joystick_question.h"
#include "params/crane_parameters.h"
#include "scene/com.h"
#include "scene/scene_manager.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "window/harbex_dlg.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// Raw position whose normalised value lies `offset` above that of `rest`.
std::uint32_t RawAbove(std::uint32_t rest, double offset) {
    return static_cast<std::uint32_t>(std::lround(rest + offset * 65535.0 / 2.0));
}

TEST(MainWindow, InitialisationSetsLoadFieldsSliderAndWorld) {
    WindowTest t;
    theCraneParameters.loadMass = -1.0;
    theCraneParameters.loadCgZ = -1.0;
    t.ShowStopped();

    EXPECT_EQ(t.Text(CHarbexDlg::kLoadCgZ), "0");
    EXPECT_EQ(t.Text(CHarbexDlg::kLoadMass), "25000");
    // Through the fields' change handlers.
    EXPECT_EQ(theCraneParameters.loadMass, 25000.0);
    EXPECT_EQ(theCraneParameters.loadCgZ, 0.0);

    QSlider* slider = t.window->m_slider;
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), -10);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->tickInterval(), 1);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(t.window->SimTime(), 0.0);

    EXPECT_EQ(t.standin.LoadedUrl(), "./hbx.wrl");
    EXPECT_TRUE(theSceneManager.IsConnected());
    EXPECT_FALSE(t.window->windowIcon().isNull());
    EXPECT_EQ(t.window->windowTitle(), "Velko Crane Animation");
}

TEST(MainWindow, ClockStartsAtShowWithAShortInterval) {
    WindowTest t;
    EXPECT_FALSE(t.window->Clock()->isActive());
    t.window->show();
    EXPECT_TRUE(t.window->Clock()->isActive());
    EXPECT_GT(t.window->Clock()->interval(), 0);  // no busy loop
    EXPECT_LE(t.window->Clock()->interval(), 20);
    // Letting it run ticks the crane without being asked.
    QTRY_VERIFY_WITH_TIMEOUT(t.window->SimTime() > 0.1, 5000);
    t.window->Clock()->stop();
}

TEST(MainWindow, SimulatedTimeAdvancesSixHundredthsPerTick) {
    WindowTest t;
    t.ShowStopped();
    t.Ticks(1);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  0.06");
    // The simulation step's read-outs reach the window too.
    EXPECT_EQ(t.Text(1007), "10.");
    EXPECT_EQ(t.Text(1008), "25.");
    t.Ticks(16);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  1.02");
}

// What the window's ticks leave in the crane, every value the operator's input reaches.
std::vector<double> CraneSnapshot() {
    CraneState& s = *theCraneData.state;
    return {s.trolleyDrivePos, s.hoistLength,    s.skewControlActive ? 1.0 : 0.0,
            s.wagonShift,      s.wagonPos,       s.wagonSpeed,
            s.loadPos(0, 0),   s.loadPos(1, 0),  s.loadPos(2, 0),
            s.angles(2, 0),    s.cgOffset(2, 0), s.simMass};
}

// The crane model as at process start, with every controller on a button (skew while 1 is held,
// sway while 2 is released, swing while 3 is released) so that each button changes the run.
void RestartCrane() {
    apptest::LoadDefaultParameters();
    theCraneParameters.skew = 1;
    theCraneParameters.skewMode = 1;
    theCraneParameters.sway = 2;
    theCraneParameters.swing = 3;
    theCraneData = CraneData{};
}

// The window's tick hands the stick's axes and buttons, the slider and the typed load fields to
// the clock tick unchanged: a direct tick with that input ends in the same crane.
TEST(MainWindow, TickPassesTheJoystickSliderAndFieldsToTheClockTick) {
    WindowTest t;
    RestartCrane();
    t.ShowStopped();
    t.joystick.sample.x = RawAbove(32768, 0.6);
    t.joystick.sample.y = RawAbove(32768, -0.9);
    t.joystick.sample.z = RawAbove(32768, 7.5 / 11.0);  // the slider to 7
    t.joystick.sample.buttons = 0b0101;                 // buttons 1 and 3
    QLineEdit* mass = t.window->Field(CHarbexDlg::kLoadMass);
    mass->selectAll();
    QTest::keyClicks(mass, "31000");
    QLineEdit* cgZ = t.window->Field(CHarbexDlg::kLoadCgZ);
    cgZ->selectAll();
    QTest::keyClicks(cgZ, "1.5");
    // Long enough for the hoist and trolley speeds to ramp past half their commands.
    t.Ticks(12);
    ASSERT_EQ(t.window->m_slider->value(), 7);
    const std::vector<double> windowRun = CraneSnapshot();

    OperatorInput input;
    input.x = NormalisePosition(RawAbove(32768, 0.6)) - NormalisePosition(32768);
    input.y = NormalisePosition(RawAbove(32768, -0.9)) - NormalisePosition(32768);
    input.slider = 7;
    input.buttons[0] = 1;
    input.buttons[2] = 1;
    input.massText = "31000";
    input.cgZText = "1.5";
    RestartCrane();
    theMainDialog = nullptr;
    SimulationClock clock;
    for (int tick = 0; tick < 12; ++tick)
        ClockTick(clock, input);
    EXPECT_EQ(CraneSnapshot(), windowRun);
    EXPECT_EQ(clock.simTime, t.window->SimTime());
}

struct SliderRow {
    std::uint32_t restZ;  // raw Z at construction
    double v;             // 11 x the third axis asked for
    int before;           // slider position before the tick
    int after;
};

void PrintTo(const SliderRow& row, std::ostream* os) {
    *os << "v=" << row.v << " from " << row.before;
}

class SliderFollowsThirdAxis : public testing::TestWithParam<SliderRow> {};

TEST_P(SliderFollowsThirdAxis, OneTick) {
    const SliderRow row = GetParam();
    WindowTest t;
    t.joystick.sample.z = row.restZ;
    t.window.reset();  // the rest position is taken at construction
    t.window = std::make_unique<CHarbexDlg>(t.joystick, [&t](QWidget* parent) {
        return SceneControl{new QWidget(parent), &t.standin};
    });
    theMainDialog = t.window.get();
    t.ShowStopped();
    t.window->m_slider->setValue(row.before);

    t.joystick.sample.z = RawAbove(row.restZ, row.v / 11.0);
    t.Ticks(1);
    EXPECT_NEAR(t.window->m_joystick.m_axisZ * 11.0, row.v, 1e-3);
    EXPECT_EQ(t.window->m_slider->value(), row.after);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, SliderFollowsThirdAxis,
    testing::Values(SliderRow{32768, 0.5, 4, 4},   // 0 <= v < 1 leaves the operator's position
                    SliderRow{32768, -0.5, 4, 0},  // -1 < v < 0 sets 0
                    SliderRow{32768, 3.7, 0, 3},   // truncated toward zero
                    SliderRow{32768, -3.7, 0, -3},
                    SliderRow{0, 15.0, 0, 10},  // limited to the slider's range
                    SliderRow{65535, -15.0, 0, -10}));

struct AxisRow {
    double v;
    bool moves;
    int position;
};

void PrintTo(const AxisRow& row, std::ostream* os) { *os << "v=" << row.v; }

class SliderPositionFromAxisTable : public testing::TestWithParam<AxisRow> {};

TEST_P(SliderPositionFromAxisTable, NeverConvertsOutOfRange) {
    const AxisRow row = GetParam();
    const auto position = SliderPositionFromAxis(row.v, -10, 10);
    ASSERT_EQ(position.has_value(), row.moves);
    if (row.moves) {
        EXPECT_EQ(*position, row.position);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, SliderPositionFromAxisTable,
    testing::Values(AxisRow{0.0, false, 0}, AxisRow{0.999, false, 0}, AxisRow{1.0, true, 1},
                    AxisRow{-0.0001, true, 0}, AxisRow{-1.0, true, -1}, AxisRow{10.99, true, 10},
                    AxisRow{1e300, true, 10}, AxisRow{-1e300, true, -10},
                    AxisRow{std::numeric_limits<double>::infinity(), true, 10},
                    AxisRow{-std::numeric_limits<double>::infinity(), true, -10},
                    AxisRow{std::numeric_limits<double>::quiet_NaN(), false, 0}));

TEST(MainWindow, MissingJoystickGivesZeroAxesAndLeavesTheSliderToTheOperator) {
    int asked = 0;
    SetJoystickQuestion([&asked](const std::string&, const std::string&) {
        ++asked;
        return true;
    });
    WindowTest t;
    t.joystick.working = false;
    t.window.reset();
    t.window = std::make_unique<CHarbexDlg>(t.joystick, [&t](QWidget* parent) {
        return SceneControl{new QWidget(parent), &t.standin};
    });
    theMainDialog = t.window.get();
    SetJoystickQuestion(nullptr);
    EXPECT_EQ(asked, 1);

    t.ShowStopped();
    t.window->m_slider->setValue(7);
    t.window->m_joystick.m_axisX = 0.4;  // stale values are cleared, not used
    t.window->m_joystick.m_axisZ = 0.9;
    const int reads = t.joystick.reads;
    t.Ticks(3);
    EXPECT_EQ(t.joystick.reads, reads);  // never polled
    EXPECT_EQ(t.window->m_joystick.m_axisX, 0.0);
    EXPECT_EQ(t.window->m_joystick.m_axisZ, 0.0);
    EXPECT_EQ(t.window->m_slider->value(), 7);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  0.18");
}

TEST(MainWindow, JoystickFailingDuringTheRunZeroesTheAxesFromTheNextTick) {
    WindowTest t;
    t.ShowStopped();
    t.joystick.sample.x = 65535;
    t.Ticks(1);
    const double pushed = t.window->m_joystick.m_axisX;
    EXPECT_GT(pushed, 0.9);

    t.joystick.working = false;
    t.Ticks(1);  // the failed read keeps the last values for this tick
    EXPECT_EQ(t.window->m_joystick.m_axisX, pushed);
    t.Ticks(1);
    EXPECT_EQ(t.window->m_joystick.m_axisX, 0.0);
}

TEST(MainWindow, ResetReinitialisesTheCraneAndTimeCountsOn) {
    WindowTest t;
    t.ShowStopped();
    t.joystick.sample.y = 0;  // trolley full speed
    t.Ticks(20);
    EXPECT_NE(t.Text(1007), "10.");
    t.joystick.sample.y = 32768;

    // Reset reaches the model through the next tick's input, never around it.
    QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kReset), Qt::LeftButton);
    EXPECT_TRUE(theCraneData.stateInitialised);
    EXPECT_NE(t.Text(1007), "10.");
    t.Ticks(1);
    EXPECT_TRUE(theCraneData.stateInitialised);
    EXPECT_EQ(t.Text(1007), "10.");
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  1.26");
}

struct FieldRow {
    int field;
    const char* typed;
    double CraneParameters::*parameter;
    double value;
};

void PrintTo(const FieldRow& row, std::ostream* os) {
    *os << row.field << " \"" << row.typed << '"';
}

class LoadFieldTyping : public testing::TestWithParam<FieldRow> {};

TEST_P(LoadFieldTyping, TakesTheTextAtOnce) {
    const FieldRow row = GetParam();
    WindowTest t;
    t.ShowStopped();
    QLineEdit* field = t.window->Field(row.field);
    field->selectAll();
    QTest::keyClicks(field, row.typed);
    EXPECT_EQ(theCraneParameters.*row.parameter, row.value);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, LoadFieldTyping,
    testing::Values(FieldRow{CHarbexDlg::kLoadMass, "abc", &CraneParameters::loadMass, 0.0},
                    FieldRow{CHarbexDlg::kLoadMass, "1.5e4", &CraneParameters::loadMass, 15000.0},
                    FieldRow{CHarbexDlg::kLoadMass, "30000x", &CraneParameters::loadMass, 30000.0},
                    FieldRow{CHarbexDlg::kLoadCgZ, "-0.75", &CraneParameters::loadCgZ, -0.75},
                    FieldRow{CHarbexDlg::kLoadCgZ, "0,5", &CraneParameters::loadCgZ, 0.0}));

TEST(MainWindow, ClockKeepsTickingWhileTheConfigurationDialogRuns) {
    WindowTest t;
    t.window->show();  // clock running
    double timeAtOpen = -1.0;
    double timeBeforeClose = -1.0;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] { timeAtOpen = t.window->SimTime(); });
    QTimer::singleShot(400, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        sawDialog = modal && modal != t.window.get() &&
                    modal->windowTitle() == "Velko Container Crane Configurations";
        timeBeforeClose = t.window->SimTime();
        if (modal && modal != t.window.get())
            modal->close();
    });
    QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kConfigure), Qt::LeftButton);

    EXPECT_TRUE(sawDialog);
    EXPECT_GT(timeBeforeClose, timeAtOpen + 0.05);  // at least one tick while it was open
    EXPECT_TRUE(t.window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    t.window->Clock()->stop();
}

TEST(MainWindow, ErrorInATickIsShownOnceAndTheClockRunsOn) {
    static apptest::FailingBrowserSite site;
    WindowTest t(&site);
    t.ShowStopped();
    t.Ticks(1);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  0.06");
    EXPECT_TRUE(t.window->TickErrorText().isEmpty());

    site.failing = true;
    testing::internal::CaptureStderr();
    t.Ticks(3);
    const std::string written = testing::internal::GetCapturedStderr();

    // The failing ticks end before the time is advanced.
    EXPECT_EQ(t.window->SimTime(), 0.06);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  0.06");
    const QString shown = t.window->TickErrorText();
    EXPECT_TRUE(shown.contains("COM error")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("{B15B8B10-6C4D-11D1-A129-00AA00B9D61D}")) << shown.toStdString();
    // Written once, not once per tick.
    const auto first = written.find("COM error");
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_EQ(written.find("COM error", first + 1), std::string::npos) << written;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    site.failing = false;
    t.Ticks(1);
    EXPECT_EQ(t.Text(CHarbexDlg::kSimulationTime), "  0.12");

    // The clock itself keeps running through failing ticks.
    site.failing = true;
    testing::internal::CaptureStderr();
    t.window->Clock()->start();
    QTest::qWait(100);
    EXPECT_TRUE(t.window->Clock()->isActive());
    site.failing = false;
    QTRY_VERIFY_WITH_TIMEOUT(t.window->SimTime() > 0.3, 5000);
    t.window->Clock()->stop();
    testing::internal::GetCapturedStderr();
}

TEST(MainWindow, ARunawayLoadIsNamedInTheViewUntilResetSteadiesIt) {
    WindowTest t;
    t.ShowStopped();
    t.Ticks(2);
    auto* notice = t.window->findChild<QLabel*>("viewNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // Without cable stiffness the load's motion runs away at once.
    theCraneParameters.ks = 0.0;
    t.window->OnReset();
    testing::internal::CaptureStderr();
    t.Ticks(3);
    const std::string written = testing::internal::GetCapturedStderr();
    const QString shown = t.window->TickErrorText();
    EXPECT_TRUE(shown.contains("unstable at 0.18 s")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Reset")) << shown.toStdString();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), shown);
    EXPECT_EQ(written.find("unstable"), written.rfind("unstable")) << "said once: " << written;
    // The read-outs show what the model wrote.
    EXPECT_NE(t.Text(kReadoutSkew).find("nan"), std::string::npos) << t.Text(kReadoutSkew);
    if (QWidget* view = t.window->SceneWidget()) {
        EXPECT_TRUE(view->geometry().contains(notice->geometry().topLeft()));
    }

    theCraneParameters.ks = 2.0e7;
    t.window->OnReset();
    t.Ticks(1);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(t.window->TickErrorText().isEmpty());
}

// The scene control's margins to the right and bottom edges of the window.
QMargins SceneMargins(const CHarbexDlg& window) {
    const QRect r = window.SceneWidget()->geometry();
    return QMargins(r.left(), r.top(), window.width() - r.right() - 1,
                    window.height() - r.bottom() - 1);
}

TEST(MainWindow, SceneControlFillsTheWindowFromTheSeventeenthTick) {
    WindowTest t;
    t.ShowStopped();
    const QRect initial = t.window->SceneWidget()->geometry();
    const QMargins margins = SceneMargins(*t.window);
    // Right of the left-hand column.
    EXPECT_GE(initial.left(), t.window->ControlWidget(CHarbexDlg::kExit)->geometry().right());
    EXPECT_GT(margins.right(), 0);
    EXPECT_GT(margins.bottom(), 0);

    t.Ticks(5);
    t.window->resize(t.window->width() + 200, t.window->height() + 100);
    QTRY_COMPARE(t.window->width(), initial.right() + 1 + margins.right() + 200);
    EXPECT_EQ(t.window->SceneWidget()->geometry(), initial);  // too early: left alone

    t.Ticks(11);  // 16 ticks: 0.96 s
    EXPECT_EQ(t.window->SceneWidget()->geometry(), initial);
    t.Ticks(1);  // the 17th fills the area without a resize
    EXPECT_EQ(SceneMargins(*t.window), margins);
    EXPECT_EQ(t.window->SceneWidget()->width(), initial.width() + 200);

    t.window->resize(t.window->width() - 300, t.window->height() - 150);
    QTRY_COMPARE(t.window->SceneWidget()->width(), initial.width() - 100);
    EXPECT_EQ(SceneMargins(*t.window), margins);
}

struct EndRow {
    const char* how;
    int result;
};

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.how; }

class RunEnds : public testing::TestWithParam<EndRow> {};

// Enter in a field no longer ends the run (side_column_test.cpp).
TEST_P(RunEnds, ByExitEscOrCloseBox) {
    const std::string how = GetParam().how;
    WindowTest t;
    const int apartment = com::ApartmentInitCount();
    QTimer::singleShot(200, [&] {
        if (how == "exit")
            QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kExit), Qt::LeftButton);
        else if (how == "esc")
            QTest::keyClick(t.window.get(), Qt::Key_Escape);
        else
            t.window->close();
    });
    EXPECT_EQ(t.window->exec(), GetParam().result);
    EXPECT_FALSE(t.window->isVisible());
    EXPECT_GT(t.window->SimTime(), 0.0);
    // Destruction ends the apartment use the scene link began.
    t.window.reset();
    EXPECT_EQ(com::ApartmentInitCount(), apartment);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RunEnds,
                         testing::Values(EndRow{"exit", QDialog::Accepted},
                                         EndRow{"esc", QDialog::Rejected},
                                         EndRow{"close box", QDialog::Rejected}));

}  // namespace
