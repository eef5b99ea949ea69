// The hanging load as a rigid body: Euler's equations for the rotation, Newton's law for the
// translation, both damped, integrated by the trapezoid rule over one sub-step.
#pragma once

#include "sim/crane_state.h"

constexpr double kGravity = 9.81;
constexpr double kAngleLimit = 1.2;

void IntegrateLoad(CraneState& state, double dt);
