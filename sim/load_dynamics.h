// The hanging load as a rigid body: Euler's equations for the rotation, Newton's law for the
// translation, both damped, integrated by the trapezoid rule over one sub-step.
#pragma once

#include "sim/crane_state.h"

constexpr double kGravity = 9.81;    // m/s2, along -z
constexpr double kAngleLimit = 1.2;  // rad, each angle either side of 0

void IntegrateLoad(CraneState& state, double dt);
