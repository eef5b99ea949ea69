// One clock tick of the simulator, the same for every front end: the operator's input of the tick
// turned into the simulation step's commands, the step, and the simulated time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "params/crane_parameters.h"
#include "sim/application_crane.h"  // the form on the application's crane, for the front ends
#include "sim/crane_data.h"
#include "sim/operator_input.h"
#include "sim/readouts.h"

class CEAISampleManager;

// The tick's fixed timing: three sub-steps of 0.02 s, and 0.06 s added to the simulated time
// (its own constant: the time is counted per tick, whatever the sub-steps).
constexpr double kTickDt = 0.02;
constexpr std::int32_t kTickSubsteps = 3;
constexpr double kTickTime = 0.06;

// The stick's scaling: hoistCommand = x / 6 and trolleyCommand = y / 3 (m per tick), divided in
// double and rounded to float; skewCommand = slider / 180 x pi, with pi to 15 significant digits.
constexpr double kHoistAxisDivisor = 6.0;
constexpr double kTrolleyAxisDivisor = 3.0;
constexpr double kSliderPi = 3.14159265358979;

// The arguments of SimulationStep that come from the operator.
struct StepCommands {
    float hoistCommand = 0.0f;
    float trolleyCommand = 0.0f;
    std::int32_t buttons[4] = {0, 0, 0, 0};
    double skewCommand = 0.0;
};

StepCommands StepCommandsFor(const OperatorInput& input);

// What the clock keeps from tick to tick: the simulated time and the load field texts in force.
struct SimulationClock {
    double simTime = 0.0;
    std::optional<std::string> massText;  // none until a text has been applied
    std::optional<std::string> cgZText;
};

// The fields' change handlers: the text converted into loadMass (loadCgZ) at once, and kept as
// the text in force.
void SetLoadMassText(CraneParameters& params, SimulationClock& clock, const std::string& text);
void SetLoadCgZText(CraneParameters& params, SimulationClock& clock, const std::string& text);

// One tick: a field text that differs from the one in force is applied (CG_Z, then Mass), then a
// Reset, then the step with its outputs to scene and readouts (either null: nowhere); then the
// simulated time advances and is written to the time read-out. An error escapes from where it was
// raised: the time then stays as it was.
void ClockTick(CraneParameters& params, CraneData& data, CEAISampleManager* scene,
               IMainDialog* readouts, SimulationClock& clock, const OperatorInput& input);
