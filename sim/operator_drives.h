// The operator's trolley and hoist drives, the swing correction, the controller switches and the
// ramps of the centre of gravity and the mass; once per tick.
#pragma once

#include <cstdint>

#include "params/crane_parameters.h"
#include "sim/crane_state.h"

// True when the controller tied to button `choice` (0 none, 1 to 4) is in its active state. A
// choice outside 1 to 4 switches nothing.
bool ControllerButtonActive(std::int32_t choice, std::int32_t mode, const std::int32_t* buttons);

void UpdateOperatorDrives(CraneState& state, const CraneParameters& params, float hoistCommand,
                          float trolleyCommand, const std::int32_t* buttons);
