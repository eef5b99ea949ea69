// The application's crane: the process-wide objects that the window and harbex-sim run, and the
// step and the tick on them. Nothing else in sim/ names them: the model takes its parameters, its
// data and where its outputs go as arguments.
#pragma once

#include <cstdint>

class IMainDialog;
struct CraneData;
struct OperatorInput;
struct SimulationClock;

// The application's crane data; its parameters are the process-wide parameter set
// (params/crane_parameters.h) and its scene the process-wide scene manager (scene/).
extern CraneData theCraneData;

// The running main window, or null while there is none (then the read-outs go nowhere).
extern IMainDialog* theMainDialog;

// SimulationStep on the application's crane, its scene and its main window.
void SimulationStep(double dt, std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand);

// ClockTick on the application's crane, its scene and its main window.
void ClockTick(SimulationClock& clock, const OperatorInput& input);
