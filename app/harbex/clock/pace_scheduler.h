// When the window's clock ticks are due, at a pace, paused or stepping. It only counts: the
// window's timer asks it how many ticks to run now and how long to sleep until the next one.
#pragma once

#include <functional>

#include "clock/pace.h"

class CPaceScheduler {
public:
    // Monotonic nanoseconds; tests give a fake clock.
    using NowSource = std::function<long long()>;

    // After a stall (a slow frame, a busy machine) at most this many ticks run back to back;
    // time lost beyond them is not made up.
    static constexpr int kMaxCatchUpTicks = 8;

    explicit CPaceScheduler(NowSource now = SteadyNow());
    static NowSource SteadyNow();

    // Starts the schedule: the first tick is due one interval from now.
    void Start();
    void SetPace(const Pace& pace);
    const Pace& CurrentPace() const { return m_pace; }

    // While paused no tick is due but the steps asked for; resuming starts a fresh schedule.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    // One tick at the next turn; only while paused (false otherwise).
    bool RequestStep();

    // The ticks to run now (0..kMaxCatchUpTicks); they count as run.
    int TakeDueTicks();
    // How long a tick lasts on the wall clock at the pace.
    long long IntervalNs() const { return m_interval; }
    // Nanoseconds until the next tick is due (0: one is due now), or -1 when paused with no step.
    long long NanosUntilNextTick() const;

private:
    NowSource m_now;
    Pace m_pace;
    long long m_interval;
    long long m_nextDue = 0;
    bool m_paused = false;
    int m_pendingSteps = 0;
};
