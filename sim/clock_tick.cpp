#include "sim/clock_tick.h"

#include "params/crane_parameters.h"
#include "params/number_text.h"
#include "sim/readouts.h"
#include "sim/simulation_step.h"

StepCommands StepCommandsFor(const OperatorInput& input) {
    StepCommands commands;
    commands.hoistCommand = static_cast<float>(input.x / kHoistAxisDivisor);
    commands.trolleyCommand = static_cast<float>(input.y / kTrolleyAxisDivisor);
    for (int b = 0; b < 4; ++b) {
        commands.buttons[b] = input.buttons[b];
    }
    commands.skewCommand = input.slider / 180.0 * kSliderPi;
    return commands;
}

void SetLoadMassText(SimulationClock& clock, const std::string& text) {
    theCraneParameters.loadMass = TextToNumber(text);
    clock.massText = text;
}

void SetLoadCgZText(SimulationClock& clock, const std::string& text) {
    theCraneParameters.loadCgZ = TextToNumber(text);
    clock.cgZText = text;
}

void ClockTick(SimulationClock& clock, const OperatorInput& input) {
    if (clock.cgZText != input.cgZText) {
        SetLoadCgZText(clock, input.cgZText);
    }
    if (clock.massText != input.massText) {
        SetLoadMassText(clock, input.massText);
    }
    if (input.reset) {
        theCraneParameters.stateInitialised = 0;
    }
    const StepCommands commands = StepCommandsFor(input);
    SimulationStep(kTickDt, kTickSubsteps, commands.hoistCommand, commands.trolleyCommand,
                   commands.buttons, commands.skewCommand);
    clock.simTime = clock.simTime + kTickTime;
    if (theMainDialog != nullptr) {
        theMainDialog->SetFieldText(kReadoutSimulationTime, FormatFixed(clock.simTime, 6, 2));
    }
}
