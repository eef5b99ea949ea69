// A trainee's round in the window: an exercise chosen and driven with the notched keys ends in
// the score sheet with its reasons, the attempt is kept in the history and shows in the History
// window, and Help opens the manual. Screenshots of each go to the tests' output folder.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>

#include "exercise/attempt_history.h"
#include "exercises/exercise_panel.h"
#include "exercises/history_window.h"
#include "exercises/score_sheet.h"
#include "exercises/window_exercise.h"
#include "window/harbex_dlg.h"
#include "window/main_window_parts.h"
#include "window/manual_window.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// Saves a picture of the widget as it is on screen into the tests' output folder.
void Screenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(HARBEX_TEST_OUTPUT_DIR));
    QApplication::processEvents();
    const QString path = QDir(QStringLiteral(HARBEX_TEST_OUTPUT_DIR)).filePath(name);
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

void Press(WindowTest& t, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(t.window.get(), key);
        t.Ticks(4);
    }
}

TEST(TrainingRound, NotchedKeysScoreKeepAndShowTheAttempt) {
    QTemporaryDir data;
    WindowTest t;
    t.ShowStopped();
    CWindowExercise& exercises = t.window->Exercises();
    const std::string database = QDir(data.path()).filePath("history.sqlite").toStdString();
    exercises.SetHistoryPath(database);
    ASSERT_TRUE(
        exercises.Choose(CWindowExercise::ExerciseFolder() + QStringLiteral("/stop_by_hand.json")));
    Screenshot(t.window.get(), QStringLiteral("training-waiting.png"));

    // The master switch: two notches toward the land side, then both drives back to rest.
    QTest::keyClick(t.window.get(), Qt::Key_N);
    Press(t, Qt::Key_Left, 2);
    t.Ticks(150);
    QTest::keyClick(t.window.get(), Qt::Key_0);
    int ticks = 0;
    while (!exercises.ScoreSheet() && ticks++ < exercises.Scorer()->Length())
        t.Ticks(1);
    QTest::keyClick(t.window.get(), Qt::Key_N);

    // Half speed is not the travel the stop is about: not passed, and the sheet says why.
    CScoreSheet* sheet = exercises.ScoreSheet();
    ASSERT_NE(sheet, nullptr);
    const Score score = exercises.Scorer()->Result();
    EXPECT_FALSE(score.passed);
    ASSERT_FALSE(score.reasons.empty());
    for (const std::string& reason : score.reasons)
        EXPECT_NE(sheet->SheetText().indexOf(QString::fromStdString(reason).toHtmlEscaped()), -1)
            << reason;
    EXPECT_NE(sheet->SheetText().indexOf(QStringLiteral("% of the travel speed")), -1)
        << sheet->SheetText().toStdString();
    EXPECT_NE(sheet->HistoryNote().indexOf(QStringLiteral("In the history")), -1)
        << sheet->HistoryNote().toStdString();
    Screenshot(sheet, QStringLiteral("training-sheet.png"));

    // The attempt in the database, pointing to the score and recording kept beside it.
    const std::vector<AttemptRecord> kept = AttemptHistory(database).Attempts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].exercise, "stop_by_hand");
    EXPECT_EQ(kept[0].points, score.points);
    EXPECT_FALSE(kept[0].passed);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(kept[0].recording))) << kept[0].recording;

    // The sheet's History... opens the window with the attempt in its table and its plot.
    auto* historyButton = sheet->findChild<QPushButton*>(QStringLiteral("showHistory"));
    ASSERT_NE(historyButton, nullptr);
    historyButton->click();
    auto* history = t.window->findChild<CHistoryWindow*>(QStringLiteral("historyWindow"),
                                                         Qt::FindDirectChildrenOnly);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(history->Problem().isEmpty()) << history->Problem().toStdString();
    ASSERT_EQ(history->Table()->rowCount(), 1);
    EXPECT_EQ(history->Table()->item(0, 2)->text(), QStringLiteral("stop_by_hand"));
    EXPECT_FALSE(history->Chart()->series().isEmpty());
    Screenshot(history, QStringLiteral("training-history.png"));
    // Export CSV: the attempts shown, never over the database they came from.
    const QString csv = QDir(data.path()).filePath(QStringLiteral("attempts.csv"));
    EXPECT_TRUE(history->ExportCsv(csv).isEmpty());
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll().toStdString(), AttemptsCsv(kept));
    const QByteArray before = [&] {
        QFile db(QString::fromStdString(database));
        db.open(QIODevice::ReadOnly);
        return db.readAll();
    }();
    EXPECT_FALSE(history->ExportCsv(QString::fromStdString(database)).isEmpty());
    QFile db(QString::fromStdString(database));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), before);

    // Help opens the operator's manual.
    auto* help = qobject_cast<QPushButton*>(t.window->ControlWidget(MainWindowIds::kHelp));
    ASSERT_NE(help, nullptr);
    help->click();
    auto* manual = t.window->findChild<CManualWindow*>();
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->isVisible());
    EXPECT_FALSE(manual->Browser()->toPlainText().isEmpty());
    Screenshot(manual, QStringLiteral("training-manual.png"));
}

}  // namespace
