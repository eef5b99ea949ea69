/*
 * Writes the recording header at construction, then compares each tick's input and parameters with
 * what went before and passes on a row only when something changed. The first call always writes a
 * row, as there is nothing to compare it with.
 */
#include "input/recorder.h"

#include <utility>

#include "params/setting_keys.h"

Recorder::Recorder(FirstRow first, std::function<void(const std::string& line)> write)
    : first_(first), write_(std::move(write)) {
    write_(std::string(kRecordingHeader) + "\n");
}

void Recorder::Record(std::int64_t tick, const OperatorInput& input,
                      const CraneParameters& params) {
    CommandRow row;
    row.tick = tick;
    row.input = input;
    if (!recordedAny_) {
        row.settings =
            first_ == FirstRow::kEverySetting ? AllSettings(params) : SettingsOverDefaults(params);
    } else {
        row.settings = ChangedSettings(parametersBefore_, params);
    }
    parametersBefore_ = params;
    // Reset is tested apart because it holds for one tick only: each tick with a Reset needs its
    // own row even when nothing else changed.
    if (recordedAny_ && SameHeldInput(input, recorded_) && !input.reset && row.settings.empty())
        return;
    recordedAny_ = true;
    recorded_ = input;
    write_(RecordingLine(row));
}
