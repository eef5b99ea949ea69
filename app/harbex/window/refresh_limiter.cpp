/*
 * Filters the window's UpdateRequest events: one that comes too early is swallowed and starts a
 * single-shot timer, and later ones are swallowed while it runs. When it fires, one request is
 * sent with m_releasing set, which lets it through the same filter.
 */
#include "window/refresh_limiter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

CRefreshLimiter::CRefreshLimiter(QWidget* window, double maxPerSecond)
    : QObject(window), m_window(window), m_maxPerSecond(maxPerSecond) {
    m_later.setSingleShot(true);
    m_later.setTimerType(Qt::PreciseTimer);
    connect(&m_later, &QTimer::timeout, this, [this] {
        // The request held back, now: the repaint manager still waits for it.
        m_releasing = true;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_window, &request);
        m_releasing = false;
    });
    m_window->installEventFilter(this);
}

long long CRefreshLimiter::IntervalNs() const {
    double rate = m_maxPerSecond;
    if (const QScreen* screen = m_window->screen())
        rate = std::min(rate, screen->refreshRate());
    // At 60 a second this is 16,666,666 ns; the floor of 1.0 keeps a reported rate of zero out of
    // the division.
    return static_cast<long long>(1e9 / std::max(rate, 1.0));
}

bool CRefreshLimiter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    if (!m_releasing) {
        if (m_later.isActive()) {
            ++m_heldBack;
            return true;
        }
        const long long wait =
            m_sinceShown.isValid() ? IntervalNs() - m_sinceShown.nsecsElapsed() : 0;
        if (wait > 0) {
            ++m_heldBack;
            // Rounded up to whole milliseconds, so 6,200,000 ns waits 7 ms and not less than the
            // interval.
            m_later.start(static_cast<int>((wait + 999'999) / 1'000'000));
            return true;
        }
    }
    m_sinceShown.start();
    ++m_shown;
    return QObject::eventFilter(watched, event);
}
