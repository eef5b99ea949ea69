/*
 * Runs one clock tick of the crane. The operator's drives move once, the sub-steps then advance
 * wagons, cables and load, and the resulting state goes to the scene and the read-outs. The
 * model's memory between ticks is in the caller's CraneData, so successive calls with the same
 * data continue one run.
 */
#include "sim/simulation_step.h"

#include "sim/cable_forces.h"
#include "sim/initialise_crane_state.h"
#include "sim/load_dynamics.h"
#include "sim/operator_drives.h"
#include "sim/send_scene_updates.h"
#include "sim/swing_angle.h"
#include "sim/write_readouts.h"

namespace {

// Takes the skew angle and cable lengths as they stand before this sub-step's cable and load
// updates.
WagonDriveInput WagonDriveInputOf(const CraneState& state, double dt, double skewCommand) {
    WagonDriveInput input;
    input.dt = dt;
    input.skewAngle = state.angles.at(2, 0);
    input.skewCommand = skewCommand;
    input.automatic = state.skewControlActive;
    input.wagonPos = state.wagonPos;
    input.wagonSpeed = state.wagonSpeed;
    for (std::uint32_t j = 0; j < 4; ++j) {
        input.cableLengths[j] = state.cableLengths.at(0, j);
    }
    input.skewInertiaFactor = state.inertiaFactors.at(2, 0);
    return input;
}

// The drive values of the tick, the wagons, the cables and the load, over one sub-step.
void SubStep(CraneState& state, WagonDriveMemory& wagonDrive, SkewEstimator& estimator,
             const CraneParameters& params, double dt, double skewCommand) {
    // The operator's drives ran once for the tick, so their whole move reaches the cables in the
    // first sub-step instead of being spread over all of them.
    state.trolleyPos = state.trolleyDrivePos;
    state.cableLengthA = state.hoistLength;
    state.cableLengthB = state.hoistLength;

    state.wagonSpeed =
        WagonDrive(wagonDrive, estimator, params, WagonDriveInputOf(state, dt, skewCommand));
    // Uses the speed just computed, not the previous one: 0.5 m/s over a dt of 0.01 s moves the
    // wagons 0.005 m.
    state.wagonPos = state.wagonSpeed * dt + state.wagonPos;

    // The cables and the load turn by the same angles until the load moves.
    const math::angle_trig trig = math::trig_of(state.angles);
    UpdateCableForces(state, params, dt, trig);
    IntegrateLoad(state, dt, params.model, trig);
}

}  // namespace

void SimulationStep(const CraneParameters& params, CraneData& data, CEAISampleManager* scene,
                    IMainDialog* readouts, double dt, std::int32_t substeps, float hoistCommand,
                    float trolleyCommand, const std::int32_t* buttons, double skewCommand) {
    if (!data.state) {
        data.state.emplace();
    }
    CraneState& state = *data.state;

    // This flag, not the presence of the state, decides on initialisation; clearing it makes the
    // next tick start again from initialPose.
    if (!data.stateInitialised) {
        data.stateInitialised = true;
        InitialiseCraneState(state, data.skewEstimator, params, data.initialPose);
    }
    UpdateOperatorDrives(state, params, hoistCommand, trolleyCommand, buttons);
    for (std::int32_t n = 0; n < substeps; ++n) {
        SubStep(state, data.wagonDrive, data.skewEstimator, params, dt, skewCommand);
    }
    SendSceneUpdates(state, params, scene);
    // Follows the loop so that the angle belongs to the tick's final load position; the swing
    // correction reads it in the next tick.
    UpdateSwingAngle(state, dt);
    WriteReadouts(state, readouts, data.readoutTexts);
}
