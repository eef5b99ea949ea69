// Shows a window's changes at most once per display refresh. The clock changes the read-outs up
// to 100 times a second, more often than anyone sees; and where the 3-D view is an ordinary child
// widget (platforms without windows in windows), every repaint of the window is composed and
// swapped as a whole through GL. So the window's update requests are held back until one refresh
// interval has passed since the last one, and everything that changed meanwhile is shown together.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class CRefreshLimiter : public QObject {
    Q_OBJECT

public:
    // Watches window (a top-level widget); at most maxPerSecond updates a second (the display's
    // refresh rate when it is lower).
    explicit CRefreshLimiter(QWidget* window, double maxPerSecond = 60.0);

    // Updates shown and held back so far.
    long long Shown() const { return m_shown; }
    long long HeldBack() const { return m_heldBack; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long long IntervalNs() const;

    QWidget* m_window;
    double m_maxPerSecond;
    QElapsedTimer m_sinceShown;
    QTimer m_later;
    bool m_releasing = false;
    long long m_shown = 0;
    long long m_heldBack = 0;
};
