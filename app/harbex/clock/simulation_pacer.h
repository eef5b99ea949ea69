// Runs the window's clock ticks at the chosen pace, apart from drawing: a single-shot timer wakes
// when the next tick is due and runs every tick that is due by then (a few at most after a slow
// frame), so a frame delays the ticks it overlaps but never drops them. It also owns pause and
// single step, the pace control with its status line, and the once-a-second rates.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "clock/pace_scheduler.h"
#include "clock/run_rates.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

class CSimulationPacer : public QObject {
    Q_OBJECT

public:
    // tick runs one clock tick; simTime reads the simulated time. The panel and the keys belong
    // to window.
    CSimulationPacer(QWidget* window, std::function<void()> tick, std::function<double()> simTime,
                     CPaceScheduler::NowSource now = CPaceScheduler::SteadyNow());
    ~CSimulationPacer() override;

    // The timer that wakes for the next due tick; stopped, no tick runs by itself.
    QTimer* Timer() const { return m_timer; }
    // The pace control and the status line (a child of the window, placed by it).
    QWidget* Panel() const { return m_panel; }
    // The time read-out, which says when the clock is paused.
    void SetTimeField(QLineEdit* field) { m_timeField = field; }
    // Counts the frames drawn by the 3-D view (its paint events).
    void WatchFrames(QWidget* scene);
    // Where the operator's choice of pace goes (the per-user settings); none by default.
    void SetPaceChosen(std::function<void(const Pace&)> chosen) {
        m_paceChosen = std::move(chosen);
    }
    // A line of rates on standard error every second, and once the time from startNs (on the
    // pacer's clock) to the first frame of the world.
    void SetStatsOutput(bool on, long long startNs) {
        m_statsOutput = on;
        m_startNs = startNs;
    }

    // Where the time a tick lasts goes as the pace changes: its length in seconds while the
    // clock runs, 0 while it is paused (the 3-D view draws the poses between ticks by it).
    void SetTickDurationOutput(std::function<void(double seconds)> output);

    void Start();
    // One turn of the clock: runs every tick that is due, then sleeps until the next one.
    void RunDueTicks();
    void SetPace(const Pace& pace);
    Pace CurrentPace() const { return m_scheduler.CurrentPace(); }
    void SetPaused(bool paused);
    bool Paused() const { return m_scheduler.Paused(); }
    // One tick now, only while paused.
    void Step();

    long long TicksRun() const { return m_ticks; }
    long long FramesDrawn() const { return m_frames; }
    // The rates of the last whole second, or none yet.
    const std::optional<RunRates>& LastRates() const { return m_rates; }

    // Key bindings, also in the pace control's tool tip.
    static constexpr const char* kPauseKey = "Space";
    static constexpr const char* kStepKey = ".";
    static constexpr const char* kSlowerKey = "[";
    static constexpr const char* kFasterKey = "]";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSecond();
    void ChoosePace(const Pace& pace);
    void ScheduleNextTurn();
    void ShowPaceInControl();
    void ShowPauseInTime();
    void ReportTickDuration();
    void BuildPanel(QWidget* window);
    void BindKeys(QWidget* window);

    CPaceScheduler::NowSource m_now;
    CPaceScheduler m_scheduler;
    std::function<void()> m_tick;
    std::function<double()> m_simTime;
    std::function<void(const Pace&)> m_paceChosen;
    std::function<void(double)> m_tickDuration;
    QTimer* m_timer;
    QTimer* m_second;
    QWidget* m_panel = nullptr;
    QComboBox* m_paceBox = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_timeField = nullptr;
    QPointer<QWidget> m_scene;
    CRateMeter m_meter;
    std::optional<RunRates> m_rates;
    long long m_ticks = 0;
    long long m_frames = 0;
    bool m_statsOutput = false;
    long long m_startNs = 0;
    bool m_started = false;
    bool m_firstFrameShown = false;
};
