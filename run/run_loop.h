// One run of the crane, tick by tick, the same for harbex-sim's plain loop and the window's pacer:
// the operator's input from its source (with the settings a recording applies), the slow-down
// zones, the clock tick, the motion watch, and one report with the tick's trace row to every
// observer (trace writer, recorder, exercise attempt, plots). The loop knows no front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/commands_format.h"
#include "params/crane_parameters.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/motion_watch.h"
#include "sim/trace_row.h"

class CEAISampleManager;
class IMainDialog;

// Where each tick's operator input comes from: a commands file or recording, the stick and keys.
class InputSource {
public:
    virtual ~InputSource() = default;
    // The operator's input of tick `tick` (from 1), and the settings to apply just before it (a
    // recording's set column).
    virtual OperatorInput Next(std::int64_t tick, std::vector<SettingAssignment>& settings) = 0;
};

// What one tick did, for those who watch the run.
struct TickReport {
    std::int64_t tick = 0;               // of the run, from 1
    double simTime = 0.0;                // after the tick; as before it when the tick failed
    const OperatorInput& input;          // the operator's input, as recorded
    const OperatorInput& driven;         // what the model was given (the zones applied)
    const std::optional<TraceRow>& row;  // none while the model has no state
    const std::string& error;            // what escaped the tick; empty when it ran
    MotionWatch::Change motion;          // the first runaway tick, the first steady one again
    const CraneParameters& params;
    const CraneData& data;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before the tick's input is taken.
    virtual void BeforeTick(std::int64_t /*tick*/) {}
    virtual void AfterTick(const TickReport& report) = 0;
};

class RunLoop {
public:
    // Runs the given crane; the clock holds the simulated time and the field texts in force. The
    // tick's poses go to `scene`, its read-outs to `readouts` (either null: nowhere).
    RunLoop(CraneParameters& params, CraneData& data, SimulationClock& clock,
            CEAISampleManager* scene, IMainDialog* readouts);

    // No source: the stick at rest.
    void SetSource(InputSource* source) { source_ = source; }
    // Observers are told in the order they were added.
    void AddObserver(RunObserver* observer);
    void RemoveObserver(RunObserver* observer);
    void SetSlowDownZones(bool on) { slowDownZones_ = on; }
    bool SlowDownZones() const { return slowDownZones_; }

    // The crane afresh, as at a program start: new model data, starting from `pose` (none: the
    // model's fixed initial pose) at the next tick. The run's tick count goes on.
    void StartAfresh(const std::optional<InitialPose>& pose);
    // Before the first tick after StartAfresh: the pose it starts from in the scene and the
    // read-outs, so that a run held until the operator drives shows where it will begin.
    void ShowStartPose();

    // One tick; an error that escapes the model ends that tick and is reported, not raised. What
    // an observer raises passes through.
    void Tick();
    std::int64_t Ticks() const { return tick_; }
    // Whether the motion is running away now (since the first tick whose state was not finite).
    bool Unstable() const { return watch_.Unstable(); }

private:
    CraneParameters& params_;
    CraneData& data_;
    SimulationClock& clock_;
    CEAISampleManager* scene_;
    IMainDialog* readouts_;
    InputSource* source_ = nullptr;
    std::vector<RunObserver*> observers_;
    bool slowDownZones_ = false;
    MotionWatch watch_;
    std::int64_t tick_ = 0;
};
