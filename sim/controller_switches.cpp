/*
 * Reports which controllers are on, deriving swing and sway from their parameters and the buttons,
 * and passing the skew switch through as given.
 */
#include "sim/controller_switches.h"

#include "params/crane_parameters.h"
#include "sim/operator_drives.h"

ControllerSwitches ControllerSwitchesOf(const CraneParameters& params, const std::int32_t* buttons,
                                        bool skewControlActive) {
    ControllerSwitches on;
    on.swing = ControllerButtonActive(params.swing, params.swingMode, buttons);
    on.skew = skewControlActive;
    on.sway = ControllerButtonActive(params.sway, params.swayMode, buttons);
    return on;
}
