/*
 * Binds the simulation step and the clock tick to one set of process-wide objects, adding the
 * shared parameters, data, scene and dialog to the caller's arguments.
 */
#include "sim/application_crane.h"

#include "params/crane_parameters.h"
#include "scene/scene_manager.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/readouts.h"
#include "sim/simulation_step.h"

CraneData theCraneData;
IMainDialog* theMainDialog = nullptr;

void SimulationStep(double dt, std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand) {
    // The longer argument list selects the general overload, so this does not recurse.
    SimulationStep(theCraneParameters, theCraneData, &theSceneManager, theMainDialog, dt, substeps,
                   hoistCommand, trolleyCommand, buttons, skewCommand);
}

void ClockTick(SimulationClock& clock, const OperatorInput& input) {
    ClockTick(theCraneParameters, theCraneData, &theSceneManager, theMainDialog, clock, input);
}
