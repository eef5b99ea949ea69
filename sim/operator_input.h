// What the operator gives one clock tick, as a front end collects it: the value every input
// source fills and the tick reads. Knows nothing of the model beyond the crane's limits.
#pragma once

#include <cstdint>
#include <string>

#include "params/crane_limits.h"

struct OperatorInput {
    double x = 0.0;           // re-centred joystick X, -1..1: the hoist
    double y = 0.0;           // re-centred joystick Y, -1..1: the trolley (forward is negative)
    std::int32_t slider = 0;  // skew slider position in degrees, within +-kSkewSliderLimit
    std::int32_t buttons[4] = {0, 0, 0, 0};   // joystick buttons 1 to 4, 0 or 1
    bool reset = false;                       // Reset pressed since the last tick
    std::string massText = kDefaultMassText;  // the Mass field's text
    std::string cgZText = kDefaultCgZText;    // the CG_Z field's text
};
