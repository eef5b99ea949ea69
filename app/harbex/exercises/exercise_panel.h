// The panel over the 3-D view while an exercise runs: its title and instruction, its clock, the
// live figures its goal is judged on (trolley, hoist and skew in degrees against their windows),
// the residual sway against the band with the largest so far, and how it ended. It keeps its place
// over the view when the view moves or grows.
#pragma once

#include <QLabel>

#include <optional>

#include "exercise/exercise.h"
#include "sim/trace_row.h"

class CExercisePanel : public QLabel {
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
    };
    void Show(const Exercise& exercise, const Figures& figures);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget* m_window;
    QWidget* m_scene;
};
