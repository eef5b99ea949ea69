/*
 * Drives one crane through numbered ticks: Tick alerts the observers, takes input, applies
 * settings, steps the model and reports back to the same observers. StartAfresh replaces the model
 * data between ticks, and ShowStartPose draws its pose while there is no state. Parameters, data
 * and clock are the caller's objects, held by reference, so they must outlive the loop.
 */
#include "run/run_loop.h"

#include <algorithm>
#include <exception>

#include "exercise/exercise_attempt.h"
#include "params/setting_keys.h"
#include "sim/start_pose_preview.h"

RunLoop::RunLoop(CraneParameters& params, CraneData& data, SimulationClock& clock,
                 CEAISampleManager* scene, IMainDialog* readouts)
    : params_(params), data_(data), clock_(clock), scene_(scene), readouts_(readouts) {}

void RunLoop::AddObserver(RunObserver* observer) { observers_.push_back(observer); }

void RunLoop::RemoveObserver(RunObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void RunLoop::StartAfresh(const std::optional<InitialPose>& pose) {
    // Assigning clears the old pose too, so the new one is set afterwards.
    data_ = CraneData{};
    data_.initialPose = pose;
}

void RunLoop::ShowStartPose() {
    if (!data_.state)
        ::ShowStartPose(params_, data_.initialPose, scene_, readouts_);
}

void RunLoop::Tick() {
    ++tick_;
    // A callback must not add or remove observers, as that would invalidate this loop's iterator.
    for (RunObserver* observer : observers_)
        observer->BeforeTick(tick_);

    std::vector<SettingAssignment> settings;
    const OperatorInput input = source_ ? source_->Next(tick_, settings) : OperatorInput{};
    // A recording's settings apply before its row's field texts and Reset, which the tick takes.
    for (const auto& [key, value] : settings)
        ApplySetting(params_, key, value);
    // Worked out after the settings, so the zones see this tick's parameters; input stays
    // unaltered for the report.
    const OperatorInput driven = DrivenInput(input, slowDownZones_, data_, params_);

    // An error ends the tick where it failed: the time does not advance.
    std::string error;
    try {
        ClockTick(params_, data_, scene_, readouts_, clock_, driven);
    } catch (const std::exception& escaped) {
        error = escaped.what();
    } catch (...) {
        error = "unknown error in the clock tick";
    }

    // Watched from outside the model; the run goes on as before.
    const MotionWatch::Change motion = watch_.AfterTick(data_.state ? &*data_.state : nullptr);
    std::optional<TraceRow> row;
    if (data_.state)
        row = TraceRowOf(tick_, clock_.simTime, *data_.state);
    // The report refers to locals of this call, so an observer must copy whatever it keeps.
    const TickReport report{tick_, clock_.simTime, input,   driven, row,
                            error, motion,         params_, data_};
    for (RunObserver* observer : observers_)
        observer->AfterTick(report);
}
