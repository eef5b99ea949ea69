// The recorder: a run's operator input written as the extended commands file (a recording), one
// row whenever the input that holds, a Reset or a setting changed. The window's session recording
// and an exercise's own recording are two of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "input/commands_format.h"
#include "params/crane_parameters.h"

class Recorder {
public:
    // What the first row sets: the model and what differs from the defaults (enough for
    // harbex-sim --defaults), or every setting (the same from any settings).
    enum class FirstRow { kOverDefaults, kEverySetting };

    // `write` takes the header line first, then each row's line.
    Recorder(FirstRow first, std::function<void(const std::string& line)> write);

    // The input of tick `tick` (of the recording, from 1) and the parameters it ran with.
    void Record(std::int64_t tick, const OperatorInput& input, const CraneParameters& params);

private:
    FirstRow first_;
    std::function<void(const std::string&)> write_;
    bool recordedAny_ = false;
    OperatorInput recorded_;
    CraneParameters parametersBefore_{};
};
