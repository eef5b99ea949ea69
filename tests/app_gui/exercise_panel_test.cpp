// The exercise's panel over the view: the live figures its goal is judged on, skew in degrees.
#include <QWidget>

#include <gtest/gtest.h>

#include "exercises/exercise_panel.h"

namespace {

TEST(ExercisePanel, ShowsTheGoalsFiguresAgainstTheirWindows) {
    QWidget window;
    window.resize(800, 600);
    CExercisePanel panel(&window, nullptr);
    Exercise e;
    e.title = "Skew";
    e.goal.kind = GoalKind::kReach;
    e.goal.trolley = Window{-4.1, -3.1};
    e.goal.skewDeg = Window{-0.5, 0.5};
    CExercisePanel::Figures figures;
    figures.time = 3.0;
    figures.limit = 120.0;
    TraceRow row;
    row.trolley = -3.6;
    row.skew = 0.0174532925;  // one degree: outside its window
    figures.row = row;
    panel.Show(e, figures);
    const QString text = panel.Text();
    EXPECT_FALSE(panel.isHidden());
    EXPECT_TRUE(
        text.contains("Trolley: <b><span style='color:#106010'>-3.60 m</span></b> "
                      "(window -4.10 to -3.10 m)"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Skew: <b><span style='color:#a02000'>1.00 degrees</span></b>"))
        << text.toStdString();
    // A stop has no windows: none shown.
    e.goal = ExerciseGoal{};
    panel.Show(e, figures);
    EXPECT_FALSE(panel.Text().contains("window")) << panel.Text().toStdString();
}

}  // namespace
