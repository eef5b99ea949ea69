// Which of the three automatic controllers the last step had on, for those who watch the crane
// (the window's lamps). Read-only: the step itself switches them in UpdateOperatorDrives.
#pragma once

#include <cstdint>

struct CraneParameters;

struct ControllerSwitches {
    bool swing = false;  // the trolley's swing correction
    bool skew = false;   // the skew control law in the wagon drive
    bool sway = false;   // the wagons' shift against the load's lateral velocity
};

// The controllers as the step with these buttons switched them: swing and sway while their button
// is in its mode state, skew as the step left its switch (a skew choice of 0 keeps the switch,
// so only the state knows it).
ControllerSwitches ControllerSwitchesOf(const CraneParameters& params, const std::int32_t* buttons,
                                        bool skewControlActive);
