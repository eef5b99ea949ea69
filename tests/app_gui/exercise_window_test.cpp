// Exercises in the window: chosen from the menu mid-run, driven by keys, scored; the score saved
// from the sheet is byte for byte the one harbex-sim gives the saved recording, by the sheet's
// own commands. The start pose
// shows in the trace's first row of the exercise; a malformed file is refused with its line.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clock/simulation_pacer.h"
#include "driving/tick_input.h"
#include "exercise/exercise_file.h"
#include "exercises/exercise_panel.h"
#include "exercises/score_sheet.h"
#include "exercises/window_exercise.h"
#include "file_dialog_answer.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "run_sim.h"
#include "sim/crane_data.h"
#include "window/harbex_dlg.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

OwnedFile Create(const std::string& path) { return OwnedFile(std::fopen(path.c_str(), "wb")); }

QAction* MenuAction(CWindowExercise& exercises, const QString& name) {
    exercises.Menu()->aboutToShow();  // the menu lists the folder as it is when opened
    for (QAction* action : exercises.Menu()->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void Hold(WindowTest& t, Qt::Key key, int ticks) {
    QTest::keyPress(t.window.get(), key);
    t.Ticks(ticks);
    QTest::keyRelease(t.window.get(), key);
}

struct Case {
    const char* exercise;
    bool zones;
    Qt::Key drive;  // held at full speed, then released
    int driveTicks;
};

class ExerciseWindow : public ::testing::TestWithParam<Case> {};

TEST_P(ExerciseWindow, SavedScoreIsHarbexSimsScoreOfTheSavedRecording) {
    const Case c = GetParam();
    SimFolder folder;
    WindowTest t;
    t.ShowStopped();
    RunFiles files;
    files.trace = Create(folder.Path("window.trace"));
    t.window->TickInput().UseRunFiles(std::move(files));
    CWindowExercise& exercises = t.window->Exercises();
    exercises.SetSlowDownZones(c.zones);

    // A free run first: the skew slider moves the wagons, whose drive remembers its speed, and
    // the sway controller (as the configuration dialog sets it) shifts them across.
    theCraneParameters.sway = 1;
    theCraneParameters.swayMode = 0;
    QTest::keyClick(t.window.get(), Qt::Key_E);
    QTest::keyClick(t.window.get(), Qt::Key_E);
    Hold(t, Qt::Key_Right, 40);
    t.Ticks(20);

    QAction* choice = MenuAction(exercises, QStringLiteral("exercise:") + c.exercise);
    ASSERT_NE(choice, nullptr) << "not in the menu of "
                               << CWindowExercise::ExerciseFolder().toStdString();
    choice->trigger();
    ASSERT_TRUE(exercises.Current().has_value());
    EXPECT_TRUE(exercises.Panel()->isVisibleTo(t.window.get()));
    EXPECT_EQ(exercises.SlowDownLabel()->isVisibleTo(t.window.get()), c.zones);
    EXPECT_FALSE(exercises.SlowDownAction()->isEnabled()) << "held while the exercise runs";
    const Exercise& exercise = *exercises.Current();
    EXPECT_EQ(theCraneParameters.sway, 0);
    EXPECT_EQ(t.Text(CHarbexDlg::kLoadMass), "40000");

    // The clock waits at the start pose until the operator drives: no tick runs meanwhile.
    t.Ticks(30);
    EXPECT_TRUE(exercises.Waiting());
    EXPECT_EQ(Lines(folder.Read("window.trace")).size(), 61u);
    EXPECT_NE(exercises.Panel()->Text().indexOf(QStringLiteral("waiting")), -1);

    // The first tick driven is the exercise's first: its start pose, through the model's
    // initial pose, in its first row.
    Hold(t, c.drive, c.driveTicks);
    EXPECT_FALSE(exercises.Waiting());
    const std::vector<std::string> firstRow = Split(Lines(folder.Read("window.trace")).at(61));
    ASSERT_EQ(firstRow.at(0), "61");
    EXPECT_NEAR(std::stod(firstRow.at(3)), exercise.start.trolley, 0.05);  // trolley
    EXPECT_EQ(std::stod(firstRow.at(14)), exercise.start.hoistLength);     // hoistLength

    // It ends at its time limit, or earlier once its goal is met and held.
    const std::int64_t length = exercises.Scorer()->Length();
    int ticks = c.driveTicks;
    while (!exercises.ScoreSheet() && ticks < length) {
        t.Ticks(1);
        ++ticks;
    }
    ASSERT_NE(exercises.ScoreSheet(), nullptr);
    const ExerciseScorer::Ending ending = exercises.Scorer()->HowEnded();
    EXPECT_EQ(ending == ExerciseScorer::Ending::kTimeUp, ticks == length);
    EXPECT_EQ(ending == ExerciseScorer::Ending::kGoalHeld, exercises.Scorer()->Result().passed);
    EXPECT_TRUE(exercises.ScoreSheet()->isVisible());
    EXPECT_TRUE(exercises.SlowDownAction()->isEnabled());
    t.Ticks(5);  // the crane runs on; the score stays
    ASSERT_TRUE(
        exercises.SaveResult(QString::fromStdString(folder.Path("window-score.json"))).isEmpty());

    const ScoreReplay replay = exercises.ReplayCommand(QStringLiteral("window-score.json"));
    const std::string command = replay.command.toStdString();
    EXPECT_EQ(command.find("--slow-down-zones") != std::string::npos, c.zones) << command;
    std::vector<std::string> args{
        "--defaults",    "--exercise",       exercises.CurrentPath().toStdString(),
        "--commands",    "window-score.csv", "--score",
        "sim-score.json"};
    if (c.zones)
        args.push_back("--slow-down-zones");
    const SimRun run = folder.Run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string windowScore = folder.Read("window-score.json");
    EXPECT_EQ(folder.Read("sim-score.json"), windowScore);
    EXPECT_NE(windowScore.find("\"exercise\": \"" + exercise.name + "\""), std::string::npos)
        << windowScore;
    EXPECT_NE(exercises.ScoreSheet()->SheetText().indexOf(QStringLiteral("Maximum swing")), -1);
    // Why it did not pass, on the sheet: a sentence for each unmet condition.
    const Score score = exercises.Scorer()->Result();
    EXPECT_EQ(score.passed, score.reasons.empty());
    for (const std::string& reason : score.reasons) {
        EXPECT_NE(exercises.ScoreSheet()->SheetText().indexOf(
                      QString::fromStdString(reason).toHtmlEscaped()),
                  -1)
            << reason;
    }

    // The sheet's two commands as typed into a shell: the replay writes its score beside the
    // saved one, which stays as it was, and cmp finds the two the same.
    const std::string comparison = replay.comparison.toStdString();
    EXPECT_EQ(comparison, "cmp 'window-score.json' 'window-score-again.json'");
    const std::string binFolder = std::filesystem::path(HARBEX_SIM_PATH).parent_path().string();
    const SimRun shell = folder.RunProgram(
        "/bin/sh",
        {"-c", "PATH='" + binFolder + "':\"$PATH\" && " + command + " && " + comparison});
    EXPECT_EQ(shell.exitStatus, 0) << command << "\n" << shell.err << shell.out;
    EXPECT_EQ(folder.Read("window-score-again.json"), windowScore);
    EXPECT_EQ(folder.Read("window-score.json"), windowScore);

    // Save... on the sheet: the note under it gives the two commands for the file chosen.
    const QString chosen = QString::fromStdString(folder.Path("sheet.json"));
    QTimer answer;
    const FileDialogAnswer answerer(chosen);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            answerer.Answer(dialog);
    });
    answer.start(20);
    ASSERT_TRUE(exercises.ScoreSheet()->AskSave());
    answer.stop();
    const auto* note = exercises.ScoreSheet()->findChild<QLabel*>(QStringLiteral("savedNote"));
    ASSERT_NE(note, nullptr);
    const ScoreReplay chosenReplay = exercises.ReplayCommand(chosen);
    EXPECT_TRUE(note->isVisibleTo(exercises.ScoreSheet()));
    EXPECT_TRUE(note->text().contains(chosenReplay.command)) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(
        QStringLiteral("cmp '%1' '%2'")
            .arg(chosen, QString::fromStdString(folder.Path("sheet-again.json")))))
        << note->text().toStdString();
    EXPECT_EQ(folder.Read("sheet.json"), windowScore);

    // No exercise: the free run's controllers and texts, the fixed pose.
    exercises.ChooseNone();
    EXPECT_FALSE(theCraneData.initialPose.has_value());
    EXPECT_EQ(t.Text(CHarbexDlg::kLoadMass), "25000");
    EXPECT_EQ(theCraneParameters.swing, DefaultCraneParameters().swing);
    EXPECT_EQ(theCraneParameters.sway, 1);
    EXPECT_FALSE(exercises.Panel()->isVisibleTo(t.window.get()));
    t.Ticks(1);
    EXPECT_EQ(theCraneData.state->trolleyPos, 10.0);
}

// By hand toward the land side; with the swing controller into the end stop's zone.
INSTANTIATE_TEST_SUITE_P(Runs, ExerciseWindow,
                         ::testing::Values(Case{"stop_by_hand", false, Qt::Key_Left, 200},
                                           Case{"stop_with_swing_control", true, Qt::Key_Right,
                                                260}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.exercise) +
                                    (info.param.zones ? "_zones" : "");
                         });

TEST(ExerciseWindowStart, TheCommandLinesExerciseScoresFromTheSessionsRecording) {
    SimFolder folder;
    WindowTest t;
    RunFiles files;
    files.record = Create(folder.Path("run.csv"));
    t.window->TickInput().UseRunFiles(std::move(files));
    const QString path = CWindowExercise::ExerciseFolder() + QStringLiteral("/stop_by_hand.json");
    t.window->Exercises().StartWhenShown(path);
    t.ShowStopped();
    ASSERT_TRUE(t.window->Exercises().Running());
    Hold(t, Qt::Key_Left, 120);
    t.Ticks(static_cast<int>(t.window->Exercises().Scorer()->Length()) - 120);
    ASSERT_NE(t.window->Exercises().ScoreSheet(), nullptr);
    ASSERT_TRUE(t.window->Exercises()
                    .SaveResult(QString::fromStdString(folder.Path("window.json")))
                    .isEmpty());
    const SimRun run = folder.Run(
        {"--exercise", path.toStdString(), "--commands", "run.csv", "--score", "sim.json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(folder.Read("sim.json"), folder.Read("window.json"));
}

TEST(ExerciseWindowFile, AMalformedFileIsRefusedWithItsLineInAMessageBox) {
    SimFolder folder;
    folder.Write("bad.json", "{\n  \"harbex_exercise\": 1,\n  \"title\": \"x\",\n}\n");
    std::string expected;
    try {
        LoadExerciseFile(folder.Path("bad.json"));
    } catch (const ExerciseError& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    WindowTest t;
    t.ShowStopped();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    EXPECT_FALSE(t.window->Exercises().Choose(QString::fromStdString(folder.Path("bad.json"))));
    EXPECT_EQ(shown.toStdString(), expected);
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 0);
    EXPECT_NE(expected.find("bad.json"), std::string::npos);
    EXPECT_FALSE(t.window->Exercises().Current().has_value());
    EXPECT_FALSE(theCraneData.initialPose.has_value());
}

// Runs the window's clock until the exercise's sheet shows, at most its length; the ticks run.
int TicksToSheet(WindowTest& t) {
    CWindowExercise& exercises = t.window->Exercises();
    int ticks = 0;
    while (!exercises.ScoreSheet() && ticks < exercises.Scorer()->Length()) {
        t.Ticks(1);
        ++ticks;
    }
    return ticks;
}

TEST(ExerciseFlow, ShowMePlaysTheDemonstrationWhichPassesAndGivesTheKeysBack) {
    WindowTest t;
    t.ShowStopped();
    CWindowExercise& exercises = t.window->Exercises();
    ASSERT_TRUE(
        exercises.Choose(CWindowExercise::ExerciseFolder() + QStringLiteral("/stop_by_hand.json")));
    auto* showMe = exercises.Panel()->findChild<QWidget*>(QStringLiteral("exerciseShowMe"));
    ASSERT_NE(showMe, nullptr);
    EXPECT_TRUE(showMe->isVisibleTo(exercises.Panel()));
    ASSERT_TRUE(exercises.ShowMe());
    EXPECT_FALSE(exercises.Waiting()) << "a demonstration drives from its first tick";
    EXPECT_TRUE(exercises.Demonstrating());
    // The keys wait while it plays.
    QTest::keyPress(t.window.get(), Qt::Key_Right);
    TicksToSheet(t);
    QTest::keyRelease(t.window.get(), Qt::Key_Right);
    ASSERT_NE(exercises.ScoreSheet(), nullptr);
    EXPECT_TRUE(exercises.Scorer()->Result().passed);
    EXPECT_EQ(exercises.Scorer()->HowEnded(), ExerciseScorer::Ending::kGoalHeld);
    EXPECT_FALSE(exercises.Demonstrating());
    // Try again: the trainee's own run, from the keys.
    exercises.Again();
    EXPECT_TRUE(exercises.Waiting());
    QTest::keyPress(t.window.get(), Qt::Key_Left);
    t.Ticks(20);
    QTest::keyRelease(t.window.get(), Qt::Key_Left);
    EXPECT_FALSE(exercises.Waiting());
    ASSERT_FALSE(exercises.Scorer()->Rows().empty());
    EXPECT_LT(exercises.Scorer()->Rows().back().trace.trolley,
              exercises.Current()->start.trolley - 0.5);
}

TEST(ExerciseFlow, FinishNowScoresTheRunAsItStandsAndHarbexSimGivesTheSameScore) {
    SimFolder folder;
    WindowTest t;
    t.ShowStopped();
    CWindowExercise& exercises = t.window->Exercises();
    ASSERT_TRUE(
        exercises.Choose(CWindowExercise::ExerciseFolder() + QStringLiteral("/stop_by_hand.json")));
    exercises.FinishNow();
    EXPECT_EQ(exercises.ScoreSheet(), nullptr) << "nothing to finish before the first tick";
    Hold(t, Qt::Key_Left, 50);
    t.Ticks(7);
    exercises.FinishNow();
    ASSERT_NE(exercises.ScoreSheet(), nullptr);
    EXPECT_EQ(exercises.Scorer()->HowEnded(), ExerciseScorer::Ending::kByHand);
    EXPECT_EQ(exercises.Scorer()->Ticks(), 57);
    EXPECT_FALSE(exercises.Scorer()->Result().passed);
    t.Ticks(10);  // the crane runs on; the score stays
    EXPECT_EQ(exercises.Scorer()->Ticks(), 57);

    const QString scorePath = QString::fromStdString(folder.Path("early.json"));
    ASSERT_TRUE(exercises.SaveResult(scorePath).isEmpty());
    const std::string command = exercises.ReplayCommand(scorePath).command.toStdString();
    EXPECT_NE(command.find(" --ticks 57"), std::string::npos) << command;
    const SimRun run =
        folder.Run({"--defaults", "--exercise", exercises.CurrentPath().toStdString(), "--commands",
                    "early.csv", "--score", "sim.json", "--ticks", "57"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(folder.Read("sim.json"), folder.Read("early.json"));
}

TEST(ExerciseFlow, RunsAtTheExercisesPaceAndGivesTheOperatorsPaceBack) {
    WindowTest t;
    t.ShowStopped();
    CSimulationPacer& pacer = *t.window->Pacer();
    pacer.SetPace(Pace{true, 1.0});
    CWindowExercise& exercises = t.window->Exercises();
    ASSERT_TRUE(
        exercises.Choose(CWindowExercise::ExerciseFolder() + QStringLiteral("/stop_by_hand.json")));
    EXPECT_EQ(pacer.CurrentPace(), (Pace{false, 1.0}));
    exercises.Again();
    exercises.ChooseNone();
    EXPECT_EQ(pacer.CurrentPace(), (Pace{true, 1.0}));
}

}  // namespace
