// One clock tick of the crane model.
#pragma once

#include <cstdint>

// Advances the crane by `substeps` sub-steps of `dt` seconds with the operator's commands, then
// sends the poses to the scene and writes the read-outs. buttons holds joystick buttons 1 to 4.
void SimulationStep(double dt, std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand);
