// The four cables: geometry between wagon anchors and load attachments, stretch, tension, and the
// total force and moment on the load.
#pragma once

#include "math/rotation.h"
#include "params/crane_parameters.h"
#include "sim/crane_state.h"

// The share of its stiffness and damping force that a stretched cable pulls with (about
// 1 / sqrt(3)).
constexpr double kCableForceScale = 0.5774;

// Rows x and y of topPoints from the trolley, the wagon offset and shift, and the trolley cabling.
void SetTopPoints(CraneState& state, const CraneParameters& params, double wagonShift);

// loadPoints, cableVectors and cableLengths from attachRotated, loadPos, cgOffset, topPoints.
void UpdateCableGeometry(CraneState& state);

// cableForces from elongation, elongationRate, cableLengths and cableVectors: a stretched cable
// pulls the load toward its anchor, a slack one carries nothing.
void ApplyCableForceRule(CraneState& state, const CraneParameters& params);

// One sub-step's cable geometry, elongations, forces, total force and moment.
void UpdateCableForces(CraneState& state, const CraneParameters& params, double dt);
// The same with the trigonometry of state.angles already taken.
void UpdateCableForces(CraneState& state, const CraneParameters& params, double dt,
                       const math::angle_trig& trig);
