// One clock tick of the crane model.
#pragma once

#include <cstdint>

#include "params/crane_parameters.h"
#include "sim/crane_data.h"

// Advances the crane by `substeps` sub-steps of `dt` seconds with the operator's commands, then
// sends the poses to the scene and writes the read-outs. buttons holds joystick buttons 1 to 4.
// Reads the parameters afresh on every call; changes only the data.
void SimulationStep(const CraneParameters& params, CraneData& data, double dt,
                    std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand);

// The same on the application's crane: theCraneParameters and theCraneData.
void SimulationStep(double dt, std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand);
