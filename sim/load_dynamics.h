// The hanging load as a rigid body: Euler's equations for the rotation, Newton's law for the
// translation, both damped, advanced over one sub-step.
#pragma once

#include "math/rotation.h"
#include "params/simulation_model.h"
#include "sim/crane_state.h"

constexpr double kGravity = 9.81;    // m/s2, along -z
constexpr double kAngleLimit = 1.2;  // rad, each angle either side of 0

// The stable model advances each rate by its new derivative and each position by its new rate
// (semi-implicit Euler), and takes away the part of omega that drives a limited angle further
// out. The classic model averages each new value with the one of the sub-step before.
void IntegrateLoad(CraneState& state, double dt, SimulationModel model);
// The same with the trigonometry of state.angles already taken.
void IntegrateLoad(CraneState& state, double dt, SimulationModel model,
                   const math::angle_trig& trig);
