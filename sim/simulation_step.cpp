#include "sim/simulation_step.h"

#include "params/crane_parameters.h"
#include "sim/cable_forces.h"
#include "sim/crane_state.h"
#include "sim/initialise_crane_state.h"
#include "sim/load_dynamics.h"
#include "sim/operator_drives.h"
#include "sim/send_scene_updates.h"
#include "sim/skew_estimator.h"
#include "sim/swing_angle.h"
#include "sim/wagon_drive.h"
#include "sim/write_readouts.h"

namespace {

// The drive values of the tick, the wagons, the cables and the load, over one sub-step.
void SubStep(CraneState& state, const CraneParameters& params, double dt, double skewCommand) {
    state.trolleyPos = state.trolleyDrivePos;
    state.cableLengthA = state.hoistLength;
    state.cableLengthB = state.hoistLength;

    state.wagonSpeed = WagonDrive(theWagonDriveMemory, theSkewEstimator, params, dt,
                                  state.angles(2, 0), skewCommand, state.skewControlActive,
                                  state.wagonPos, state.wagonSpeed, state.cableLengths,
                                  state.inertiaFactors);
    state.wagonPos = state.wagonSpeed * dt + state.wagonPos;

    UpdateCableForces(state, params, dt);
    IntegrateLoad(state, dt);
}

}  // namespace

void SimulationStep(double dt, std::int32_t substeps, float hoistCommand, float trolleyCommand,
                    const std::int32_t* buttons, double skewCommand) {
    if (!theCraneState) {
        theCraneState.emplace();
    }
    CraneState& state = *theCraneState;
    CraneParameters& params = theCraneParameters;

    if (params.stateInitialised == 0) {
        InitialiseCraneState(state, theSkewEstimator, params);
    }
    UpdateOperatorDrives(state, params, hoistCommand, trolleyCommand, buttons);
    for (std::int32_t n = 0; n < substeps; ++n) {
        SubStep(state, params, dt, skewCommand);
    }
    SendSceneUpdates(state);
    UpdateSwingAngle(state, dt);
    WriteReadouts(state);
}
