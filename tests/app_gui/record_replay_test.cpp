// A run in the window, driven by keys, recorded and traced; harbex-sim given the recording gives
// the identical trace, and the window replaying it does too.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "driving/tick_input.h"
#include "params/crane_parameters.h"
#include "run_sim.h"
#include "sim/crane_data.h"
#include "sim/skew_estimator.h"
#include "sim/wagon_drive.h"
#include "window/harbex_dlg.h"
#include "window/model_choice.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// The model as at process start, on every default.
void RestartCrane() {
    apptest::LoadDefaultParameters();
    theCraneData = CraneData{};
}

OwnedFile Create(const std::string& path) { return OwnedFile(std::fopen(path.c_str(), "wb")); }

// One column of a trace, by its header name.
std::vector<double> Column(const std::string& trace, const std::string& name) {
    const std::vector<std::string> lines = Lines(trace);
    const std::vector<std::string> header = Split(lines.at(0));
    const auto at = std::find(header.begin(), header.end(), name) - header.begin();
    std::vector<double> values;
    for (std::size_t i = 1; i < lines.size(); ++i)
        values.push_back(std::stod(Split(lines[i]).at(static_cast<std::size_t>(at))));
    return values;
}

constexpr int kTicks = 700;

// Keys held and pressed over the run, a typed Mass, a changed drive value and a Reset.
void DriveByKeys(WindowTest& t) {
    CHarbexDlg* w = t.window.get();
    auto hold = [&](Qt::Key key, int ticks, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyPress(w, key, modifiers);
        t.Ticks(ticks);
        QTest::keyRelease(w, key, modifiers);
    };
    t.Ticks(10);
    hold(Qt::Key_Right, 150);                          // trolley out
    hold(Qt::Key_Up, 120);                             // hoist up
    QTest::keyClick(w, Qt::Key_1, Qt::ShiftModifier);  // button 1 latched
    QTest::keyClick(w, Qt::Key_E);
    QTest::keyClick(w, Qt::Key_E);
    hold(Qt::Key_A, 60);  // trolley in, skewed
    QLineEdit* mass = w->Field(CHarbexDlg::kLoadMass);
    mass->setFocus();
    mass->selectAll();
    QTest::keyClicks(mass, "31000");
    // As the cabling dialog's stiffness field and the configuration dialog's cell do when edited.
    theCraneParameters.ks = 1.5e7;
    theCraneParameters.txAccel = 1.25;
    w->SceneWidget()->setFocus();
    hold(Qt::Key_S, 80);  // hoist down
    QTest::mouseClick(w->Control<QPushButton>(CHarbexDlg::kReset), Qt::LeftButton);
    hold(Qt::Key_D, 100);
    t.Ticks(kTicks - 10 - 150 - 120 - 60 - 80 - 100);
}

TEST(RecordReplay, KeysRecordedInTheWindowGiveHarbexSimTheIdenticalTrace) {
    SimFolder folder;
    RestartCrane();
    {
        WindowTest t;
        t.ShowStopped();
        RunFiles files;
        files.record = Create(folder.Path("run.csv"));
        files.trace = Create(folder.Path("window.trace"));
        t.window->TickInput().UseRunFiles(std::move(files));
        DriveByKeys(t);
    }
    const std::string recording = folder.Read("run.csv");
    EXPECT_EQ(Lines(recording).at(0), "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set");
    EXPECT_NE(recording.find(",31000,0,TXACCEL=1.25;KS=15000000\n"), std::string::npos)
        << recording;
    const std::string windowTrace = folder.Read("window.trace");
    ASSERT_EQ(Lines(windowTrace).size(), kTicks + 1u);

    const SimRun run = folder.Run({"--defaults", "--ticks", std::to_string(kTicks), "--commands",
                                   "run.csv", "--trace", "sim.trace"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(folder.Read("sim.trace") == windowTrace) << "the traces differ";

    // The keys drove the crane: out from 10 m, hoisted up from 25 m, then down again.
    const std::vector<double> trolley = Column(windowTrace, "trolley");
    const std::vector<double> hoist = Column(windowTrace, "hoistLength");
    EXPECT_GT(trolley.at(159), trolley.at(9) + 20.0);
    EXPECT_LT(hoist.at(279), hoist.at(159) - 10.0);
    EXPECT_GT(hoist.at(499), hoist.at(419));

    // Replayed in the window, the recording gives the same trace again.
    RestartCrane();
    {
        WindowTest t;
        t.ShowStopped();
        RunFiles files;
        files.replaying = true;
        files.replayPath = folder.Path("run.csv");
        std::ifstream in(files.replayPath);
        files.replay = ParseCommands(in, OperatorInput{}, nullptr).rows;
        files.trace = Create(folder.Path("replay.trace"));
        t.window->TickInput().UseRunFiles(std::move(files));
        QTest::keyPress(t.window.get(), Qt::Key_Left);  // does nothing while replaying
        t.Ticks(kTicks);
        QTest::keyRelease(t.window.get(), Qt::Key_Left);
    }
    EXPECT_TRUE(folder.Read("replay.trace") == windowTrace) << "the replay's trace differs";
}

// A window started on other settings than the defaults (as a per-user store or a Keep Changes
// before leaves them) and on either model, its model changed from the menu mid-run: the recording
// alone says all of it, so harbex-sim --defaults gives the window's trace.
struct StartCase {
    const char* name;
    SimulationModel startModel;
    bool otherSettings;
    const char* firstSet;  // the first row's set column
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class RecordingStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(RecordingStart, ReplaysUnderTheDefaultsByteForByte) {
    const StartCase& c = GetParam();
    SimFolder folder;
    RestartCrane();
    {
        WindowTest t;
        t.ShowStopped();
        theCraneParameters.model = c.startModel;
        if (c.otherSettings) {
            theCraneParameters.ks = 7e6;
            theCraneParameters.sway = 3;
            theCraneParameters.swayMode = 0;
            theCraneParameters.a14 = 5.0;
        }
        RunFiles files;
        files.record = Create(folder.Path("run.csv"));
        files.trace = Create(folder.Path("window.trace"));
        t.window->TickInput().UseRunFiles(std::move(files));
        CHarbexDlg* w = t.window.get();
        QTest::keyPress(w, Qt::Key_Right);
        t.Ticks(120);
        QTest::keyRelease(w, Qt::Key_Right);
        EXPECT_EQ(t.window->findChild<QLabel*>(QStringLiteral("modelInUse"))->text(),
                  QStringLiteral("Model: ") + ModelName(c.startModel));
        t.Ticks(30);
        // The other model from the menu, in use from the next tick.
        const SimulationModel other = c.startModel == SimulationModel::kStable
                                          ? SimulationModel::kClassic
                                          : SimulationModel::kStable;
        t.window->ModelChoice().Action(other)->trigger();
        EXPECT_EQ(theCraneParameters.model, other);
        t.Ticks(200);
        EXPECT_EQ(t.window->findChild<QLabel*>(QStringLiteral("modelInUse"))->text(),
                  QStringLiteral("Model: ") + ModelName(other));
    }
    const std::string recording = folder.Read("run.csv");
    const std::vector<std::string> lines = Lines(recording);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string("1,0,-1,0,0,0,0,0,0,25000,0,") + c.firstSet) << recording;
    const std::string windowTrace = folder.Read("window.trace");
    const SimRun run = folder.Run(
        {"--defaults", "--ticks", "350", "--commands", "run.csv", "--trace", "sim.trace"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(folder.Read("sim.trace") == windowTrace) << "the traces differ\n" << recording;
    RestartCrane();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RecordingStart,
    ::testing::Values(StartCase{"stable_defaults", SimulationModel::kStable, false, "Model=stable"},
                      StartCase{"classic_defaults", SimulationModel::kClassic, false,
                                "Model=classic"},
                      StartCase{"classic_other_settings", SimulationModel::kClassic, true,
                                "Model=classic;A14=5000;KS=7000000;Sway=3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
