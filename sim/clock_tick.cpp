/*
 * Runs one tick: changed field texts go into the parameters, the operator's input becomes step
 * commands, the model steps, and the clock advances. SimulationClock holds the applied texts, so
 * an unchanged text is not converted again.
 */
#include "sim/clock_tick.h"

#include "params/number_text.h"
#include "sim/simulation_step.h"

StepCommands StepCommandsFor(const OperatorInput& input) {
    StepCommands commands;
    // An x of 3 gives 0.5 m per tick; a slider of 90 gives about 1.5708 rad.
    commands.hoistCommand = static_cast<float>(input.x / kHoistAxisDivisor);
    commands.trolleyCommand = static_cast<float>(input.y / kTrolleyAxisDivisor);
    for (int b = 0; b < 4; ++b) {
        commands.buttons[b] = input.buttons[b];
    }
    commands.skewCommand = input.slider / 180.0 * kSliderPi;
    return commands;
}

void SetLoadMassText(CraneParameters& params, SimulationClock& clock, const std::string& text) {
    // Converted before the text is kept: if the conversion throws, the old text stays in force and
    // the next tick tries again.
    params.loadMass = TextToNumber(text);
    clock.massText = text;
}

void SetLoadCgZText(CraneParameters& params, SimulationClock& clock, const std::string& text) {
    params.loadCgZ = TextToNumber(text);
    clock.cgZText = text;
}

void ClockTick(CraneParameters& params, CraneData& data, CEAISampleManager* scene,
               IMainDialog* readouts, SimulationClock& clock, const OperatorInput& input) {
    // An empty optional differs from any string, so the first tick applies even an empty text.
    if (clock.cgZText != input.cgZText) {
        SetLoadCgZText(params, clock, input.cgZText);
    }
    if (clock.massText != input.massText) {
        SetLoadMassText(params, clock, input.massText);
    }
    if (input.reset) {
        // Cleared before the step, so the reset takes effect within this tick; simTime runs on.
        data.stateInitialised = false;
    }
    const StepCommands commands = StepCommandsFor(input);
    SimulationStep(params, data, scene, readouts, kTickDt, kTickSubsteps, commands.hoistCommand,
                   commands.trolleyCommand, commands.buttons, commands.skewCommand);
    clock.simTime = clock.simTime + kTickTime;
    if (readouts != nullptr) {
        readouts->SetFieldText(kReadoutSimulationTime, FormatFixed(clock.simTime, 6, 2));
    }
}
