/*
 * Counts due ticks against a single deadline, m_nextDue. While running, TakeDueTicks counts the
 * intervals that have passed and moves the deadline on; while paused it hands out the requested
 * steps instead. Start, SetPace and resuming set the deadline one interval from now, so time
 * before them yields no ticks.
 */
#include "clock/pace_scheduler.h"

#include <chrono>
#include <utility>

CPaceScheduler::CPaceScheduler(NowSource now)
    : m_now(std::move(now)), m_interval(TickIntervalNs(m_pace)) {
    m_nextDue = m_now() + m_interval;
}

CPaceScheduler::NowSource CPaceScheduler::SteadyNow() {
    return [] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
    };
}

void CPaceScheduler::Start() { m_nextDue = m_now() + m_interval; }

void CPaceScheduler::SetPace(const Pace& pace) {
    m_pace = pace;
    m_interval = TickIntervalNs(pace);
    m_nextDue = m_now() + m_interval;
}

void CPaceScheduler::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    // Steps requested but not yet taken do not carry over into the next state.
    m_pendingSteps = 0;
    if (!paused)
        Start();
}

bool CPaceScheduler::RequestStep() {
    if (!m_paused)
        return false;
    ++m_pendingSteps;
    return true;
}

int CPaceScheduler::TakeDueTicks() {
    if (m_paused) {
        const int steps = m_pendingSteps;
        m_pendingSteps = 0;
        return steps;
    }
    const long long now = m_now();
    if (now < m_nextDue)
        return 0;
    // Deadlines move by whole intervals, so that the pace does not drift with timer lateness.
    const long long due = 1 + (now - m_nextDue) / m_interval;
    if (due > kMaxCatchUpTicks) {
        m_nextDue = now + m_interval;
        return kMaxCatchUpTicks;
    }
    // With a 10 ms interval and a turn 25 ms late, due is 3 and the deadline moves 30 ms, to 5 ms
    // from now.
    m_nextDue += due * m_interval;
    return static_cast<int>(due);
}

long long CPaceScheduler::NanosUntilNextTick() const {
    if (m_paused)
        return m_pendingSteps > 0 ? 0 : -1;
    const long long wait = m_nextDue - m_now();
    return wait > 0 ? wait : 0;
}
