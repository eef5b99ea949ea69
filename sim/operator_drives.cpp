#include "sim/operator_drives.h"

#include <algorithm>

#include "params/crane_limits.h"
#include "sim/step_toward.h"

namespace {

constexpr double kSpeedStep = 0.01;  // trolley and hoist, m per tick, per tick
constexpr double kCgStep = 0.05;     // m per tick
constexpr double kMassStep = 1;      // kg per tick
// The swing correction: gains on the swing angle and rate, scaled by the hoist length over this.
constexpr double kSwingAngleGain = 0.6;
constexpr double kSwingRateGain = 0.3;
constexpr double kSwingLengthScale = 20;
// The stable model's bounds on what the controllers ask of the crane, far beyond what ordinary
// operation asks (about 1 m per tick and 0.8 m): the swing correction moves the trolley at most
// this far in a tick, m; the sway controller shifts the wagons at most this far aside, m.
constexpr double kSwingCorrectionLimit = 2;
constexpr double kWagonShiftLimit = 2;

// A choice above 4 can only come from a hand-edited store; it is treated like 0 (no controller)
// rather than read past the four buttons.
bool ChoiceSelectsButton(std::int32_t choice) { return choice > 0 && choice <= 4; }

}  // namespace

bool ControllerButtonActive(std::int32_t choice, std::int32_t mode, const std::int32_t* buttons) {
    return ChoiceSelectsButton(choice) && buttons[choice - 1] == mode;
}

void UpdateOperatorDrives(CraneState& state, const CraneParameters& params, float hoistCommand,
                          float trolleyCommand, const std::int32_t* buttons) {
    const SimulationModel model = params.model;
    const bool classic = model == SimulationModel::kClassic;
    const float trolleyTarget = -trolleyCommand;
    state.trolleySpeed = StepToward(state.trolleySpeed, trolleyTarget, kSpeedStep, model);

    state.trolleyDrivePos =
        std::clamp(state.trolleyDrivePos + state.trolleySpeed, -kTrolleyEndStop, kTrolleyEndStop);

    // Swing correction, with the hoist length before this tick's hoist step. The classic model
    // leaves it unbounded and does not limit the position again, so a load flung about can throw
    // the trolley far past its end stops.
    if (ControllerButtonActive(params.swing, params.swingMode, buttons)) {
        double correction =
            (kSwingAngleGain * state.swingAngle - kSwingRateGain * state.swingRate) *
            (state.hoistLength / kSwingLengthScale);
        if (classic) {
            state.trolleyDrivePos = state.trolleyDrivePos + correction;
        } else {
            correction = std::clamp(correction, -kSwingCorrectionLimit, kSwingCorrectionLimit);
            state.trolleyDrivePos =
                std::clamp(state.trolleyDrivePos + correction, -kTrolleyEndStop, kTrolleyEndStop);
        }
    }

    state.hoistSpeed = StepToward(state.hoistSpeed, hoistCommand, kSpeedStep, model);
    // The value first, so that a length that is not a number stays so.
    state.hoistLength = std::max(state.hoistSpeed + state.hoistLength, kMinHoistLength);

    // A choice of 0 leaves the skew switch as it is.
    if (ChoiceSelectsButton(params.skew)) {
        state.skewControlActive = buttons[params.skew - 1] == params.skewMode;
    }

    // The sway controller shifts both wagons against the load's lateral velocity.
    if (ChoiceSelectsButton(params.sway)) {
        if (buttons[params.sway - 1] == params.swayMode) {
            state.wagonShift = -state.loadVel(1, 0);
            if (!classic) {
                state.wagonShift =
                    std::clamp(state.wagonShift, -kWagonShiftLimit, kWagonShiftLimit);
            }
        } else {
            state.wagonShift = 0;
        }
    }

    state.cgOffset(2, 0) = StepToward(state.cgOffset(2, 0), params.loadCgZ, kCgStep, model);
    state.simMass = StepToward(state.simMass, params.loadMass, kMassStep, model);
}
