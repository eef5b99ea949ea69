#include "sim/operator_drives.h"

#include "sim/step_toward.h"

namespace {

constexpr double kSpeedStep = 0.01;  // m per tick, per tick
constexpr double kTrolleyLimit = 62;
constexpr double kMinHoistLength = 6;
constexpr double kCgStep = 0.05;
constexpr double kMassStep = 1;

// A choice above 4 can only come from a hand-edited store; it is treated like 0 (no controller)
// rather than read past the four buttons.
bool ChoiceSelectsButton(std::int32_t choice) { return choice > 0 && choice <= 4; }

}  // namespace

bool ControllerButtonActive(std::int32_t choice, std::int32_t mode, const std::int32_t* buttons) {
    return ChoiceSelectsButton(choice) && buttons[choice - 1] == mode;
}

void UpdateOperatorDrives(CraneState& state, const CraneParameters& params, float hoistCommand,
                          float trolleyCommand, const std::int32_t* buttons) {
    const float trolleyTarget = -trolleyCommand;
    state.trolleySpeed = StepToward(state.trolleySpeed, trolleyTarget, kSpeedStep);

    state.trolleyDrivePos = state.trolleyDrivePos + state.trolleySpeed;
    if (state.trolleyDrivePos > kTrolleyLimit) {
        state.trolleyDrivePos = kTrolleyLimit;
    } else if (state.trolleyDrivePos < -kTrolleyLimit) {
        state.trolleyDrivePos = -kTrolleyLimit;
    }

    // Swing correction, with the hoist length before this tick's hoist step; not limited again.
    if (ControllerButtonActive(params.swing, params.swingMode, buttons)) {
        state.trolleyDrivePos = state.trolleyDrivePos +
                                (0.6 * state.swingAngle - 0.3 * state.swingRate) *
                                    (state.hoistLength / 20);
    }

    state.hoistSpeed = StepToward(state.hoistSpeed, hoistCommand, kSpeedStep);
    state.hoistLength = state.hoistSpeed + state.hoistLength;
    if (state.hoistLength < kMinHoistLength) {
        state.hoistLength = kMinHoistLength;
    }

    // A choice of 0 leaves the skew switch as it is.
    if (ChoiceSelectsButton(params.skew)) {
        state.skewControlActive = buttons[params.skew - 1] == params.skewMode;
    }

    // The sway controller shifts both wagons against the load's lateral velocity.
    if (ChoiceSelectsButton(params.sway)) {
        if (buttons[params.sway - 1] == params.swayMode) {
            state.wagonShift = -state.loadVel(1, 0);
        } else {
            state.wagonShift = 0;
        }
    }

    state.cgOffset(2, 0) = StepToward(state.cgOffset(2, 0), params.loadCgZ, kCgStep);
    state.simMass = StepToward(state.simMass, params.loadMass, kMassStep);
}
