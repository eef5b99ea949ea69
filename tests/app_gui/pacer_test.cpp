// The window's clock through its pacer: pause and single step by key, the configuration dialog
// while paused, the pace keys and the operator's choice, and ticks that a slow frame does not hold
// back.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "clock/simulation_pacer.h"
#include "sim/clock_tick.h"
#include "window/harbex_dlg.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

constexpr long long kMs = 1'000'000;

// A shown, active window with its clock running.
void ShowRunning(WindowTest& t) {
    t.window->show();
    QApplication::setActiveWindow(t.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
}

std::string TimeText(const WindowTest& t) { return t.Text(CHarbexDlg::kSimulationTime); }

TEST(Pacer, SpacePausesTheClockAndTheStepKeyRunsExactlyOneTick) {
    WindowTest t;
    ShowRunning(t);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->SimTime() > 0.1, 5000);

    QTest::keyClick(t.window.get(), Qt::Key_Space);
    CSimulationPacer* pacer = t.window->Pacer();
    ASSERT_TRUE(pacer->Paused());
    EXPECT_FALSE(t.window->Clock()->isActive());
    const double paused = t.window->SimTime();
    EXPECT_EQ(TimeText(t).substr(TimeText(t).size() - 7), " paused");
    QTest::qWait(100);
    EXPECT_EQ(t.window->SimTime(), paused);

    QTest::keyClick(t.window.get(), Qt::Key_Period);
    EXPECT_EQ(t.window->SimTime(), paused + kTickTime);
    QTest::keyClick(t.window.get(), Qt::Key_Period);
    EXPECT_EQ(t.window->SimTime(), paused + kTickTime + kTickTime);
    // The read-out shows the stepped time and still says paused.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%6.2f paused", paused + kTickTime + kTickTime);
    EXPECT_EQ(TimeText(t), expected);

    QTest::keyClick(t.window.get(), Qt::Key_Space);
    EXPECT_FALSE(pacer->Paused());
    EXPECT_EQ(TimeText(t).find("paused"), std::string::npos);
    QTRY_VERIFY_WITH_TIMEOUT(t.window->SimTime() > paused + 0.2, 5000);
    t.window->Clock()->stop();
}

TEST(Pacer, StepKeyDoesNothingWhileRunning) {
    WindowTest t;
    t.ShowStopped();
    t.window->Pacer()->Step();
    EXPECT_EQ(t.window->SimTime(), 0.0);
}

TEST(Pacer, ConfigurationDialogWorksWhilePaused) {
    WindowTest t;
    ShowRunning(t);
    t.window->Pacer()->SetPaused(true);
    const double paused = t.window->SimTime();
    bool sawDialog = false;
    QTimer::singleShot(200, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        sawDialog = modal && modal != t.window.get() &&
                    modal->windowTitle() == "Velko Container Crane Configurations";
        if (modal && modal != t.window.get()) {
            // The clock's keys belong to the main window, not to the dialog over it.
            // (sent to the dialog itself, not to its focused field, which would take them as text)
            QTest::keyClick(modal, Qt::Key_Space);
            QTest::keyClick(modal, Qt::Key_Period);
            modal->close();
        }
    });
    QTest::mouseClick(t.window->Control<QPushButton>(CHarbexDlg::kConfigure), Qt::LeftButton);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(t.window->SimTime(), paused);
    EXPECT_TRUE(t.window->Pacer()->Paused());
}

TEST(Pacer, PaceKeysGoSlowerAndFasterAndTheChoiceIsPassedOn) {
    WindowTest t;
    ShowRunning(t);
    CSimulationPacer* pacer = t.window->Pacer();
    std::vector<std::string> chosen;
    pacer->SetPaceChosen([&chosen](const Pace& pace) { chosen.push_back(PaceText(pace)); });
    auto* box = t.window->findChild<QComboBox*>(QStringLiteral("pace"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Clock");

    QTest::keyClick(t.window.get(), Qt::Key_BracketRight);  // already the fastest
    QTest::keyClick(t.window.get(), Qt::Key_BracketLeft);
    QTest::keyClick(t.window.get(), Qt::Key_BracketLeft);
    EXPECT_EQ(pacer->CurrentPace(), (Pace{false, 2.0}));
    EXPECT_EQ(box->currentText(), "2x");
    EXPECT_EQ(chosen, (std::vector<std::string>{"4", "2"}));
    // A pace set from outside (the command line, the settings) is not a choice to remember.
    pacer->SetPace(Pace{false, 1.5});
    EXPECT_EQ(box->currentText(), "1.5x");
    EXPECT_EQ(chosen.size(), 2u);
    t.window->Clock()->stop();
}

// The pacer on a fake clock, with every frame after a turn taking 45 ms: the clock pace still
// runs 100 ticks a second.
TEST(Pacer, SlowFramesDoNotHoldBackTheTicks) {
    QWidget window;
    long long now = 0;
    long long ticks = 0;
    CSimulationPacer pacer(
        &window, [&] { ++ticks; }, [] { return 0.0; }, [&now] { return now; });
    pacer.Start();
    pacer.Timer()->stop();  // the test turns the clock
    while (now < 5'000 * kMs) {
        const long long before = ticks;
        pacer.RunDueTicks();
        if (ticks > before)
            now += 45 * kMs;  // the frame
        else
            now += kMs;
    }
    EXPECT_GE(ticks, 495);
    EXPECT_LE(ticks, 501);
}

}  // namespace

// One frame is one paint event of the view, whichever filters see it on the way.
TEST(Pacer, CountsEachFrameOnceAndTellsTheViewHowLongATickLasts) {
    QWidget window;
    QWidget view(&window);
    CSimulationPacer pacer(
        &window, [] {}, [] { return 0.0; });
    std::vector<double> durations;
    pacer.SetTickDurationOutput([&durations](double seconds) { durations.push_back(seconds); });
    pacer.WatchFrames(&view);
    for (int i = 0; i < 3; ++i) {
        QPaintEvent frame(QRect(0, 0, 10, 10));
        QCoreApplication::sendEvent(&view, &frame);
    }
    EXPECT_EQ(pacer.FramesDrawn(), 3);

    // A tick lasts its interval at the pace, and nothing while the clock is paused.
    pacer.SetPace(*ParsePace("1"));
    pacer.SetPaused(true);
    pacer.SetPaused(false);
    ASSERT_EQ(durations.size(), 4u);
    EXPECT_NEAR(durations[0], kClockTickIntervalNs * 1e-9, 1e-9);
    EXPECT_NEAR(durations[1], kTickTime, 1e-9);
    EXPECT_EQ(durations[2], 0.0);
    EXPECT_NEAR(durations[3], kTickTime, 1e-9);
}
