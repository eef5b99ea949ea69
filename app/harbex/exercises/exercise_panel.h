// The panel over the 3-D view while an exercise runs: its title and instruction, its clock (or
// that it waits for the first drive input), the live figures its goal is judged on (trolley,
// hoist and skew in degrees against their windows), the residual sway against the band with the
// largest so far, and how it ended; under them "Finish now", "Try again" and "Show me". It keeps
// its place over the view when the view moves or grows.
#pragma once

#include <QFrame>

#include <optional>

#include "exercise/exercise.h"
#include "sim/trace_row.h"

class QLabel;
class QPushButton;

class CExercisePanel : public QFrame {
    Q_OBJECT

public:
    // In `window`, over `scene` (null: over the window).
    CExercisePanel(QWidget* window, QWidget* scene);

    struct Figures {
        double time = 0.0;      // s of the exercise's own clock
        double limit = 0.0;     // s, its time limit
        double residual = 0.0;  // m, the residual sway of the last tick
        double largest = 0.0;   // m, the largest so far
        bool slowDownZones = false;
        std::optional<bool> passed;   // once it has ended
        std::optional<TraceRow> row;  // the last tick's, for the goal's windows
        bool waiting = false;         // the clock waits for the first drive input
        bool demonstration = false;   // the run is the exercise's demonstration
        bool canShow = false;         // the exercise has a demonstration
    };
    void Show(const Exercise& exercise, const Figures& figures);
    // The figures' text as shown.
    QString Text() const;

signals:
    void FinishNowClicked();
    void TryAgainClicked();
    void ShowMeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget* m_window;
    QWidget* m_scene;
    QLabel* m_text;
    QPushButton* m_finish;
    QPushButton* m_again;
    QPushButton* m_showMe;
};
