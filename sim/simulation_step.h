// One clock tick of the crane model.
#pragma once

#include <cstdint>

#include "params/crane_parameters.h"
#include "sim/application_crane.h"  // the form on the application's crane, for the front ends
#include "sim/crane_data.h"
#include "sim/readouts.h"

class CEAISampleManager;

// Advances the crane by `substeps` sub-steps of `dt` seconds with the operator's commands, then
// sends the poses to scene and writes the read-outs to readouts (either null: nowhere). buttons
// holds joystick buttons 1 to 4. Reads the parameters afresh on every call; of the model, changes
// only the data.
void SimulationStep(const CraneParameters& params, CraneData& data, CEAISampleManager* scene,
                    IMainDialog* readouts, double dt, std::int32_t substeps, float hoistCommand,
                    float trolleyCommand, const std::int32_t* buttons, double skewCommand);
