// The hint over the 3-D view at every start, "Drive with the arrow keys - F1 shows every key",
// until the operator first drives: a driving key, a button, or the stick moved. The window makes
// it only for a run the operator drives (a replayed recording drives itself).
#pragma once

#include <QLabel>
#include <QPointer>

#include "run/run_loop.h"

class CFirstRunHint : public QLabel, public RunObserver {
    Q_OBJECT

public:
    // Shown over `view` (a child of `parent`; with no view, over the foot of `parent`).
    CFirstRunHint(QWidget* view, QWidget* parent);

    // Gone for the rest of the run once the tick's input drives the crane.
    void AfterTick(const TickReport& report) override;
    // Whether it has gone for good.
    bool Dismissed() const { return m_dismissed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Dismiss();
    void Place();

    QPointer<QWidget> m_view;
    bool m_dismissed = false;
    bool m_sliderSeen = false;
    int m_firstSlider = 0;
    int m_lineWidth = 0;  // of the text on one line
};
