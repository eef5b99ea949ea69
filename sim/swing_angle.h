// The swing of the load seen from the trolley, in the x-z plane.
#pragma once

#include "sim/crane_state.h"

// 0 for a load straight below the trolley, positive for a load ahead of it (greater x).
double SwingAngle(CraneState& state);

// Takes the new swing angle of this tick and its change divided by the sub-step length.
void UpdateSwingAngle(CraneState& state, double dt);
