// The initial pose: the load 2 m to the side of the trolley and skewed by 5 degrees, hanging on
// the static elongation of its cables.
#pragma once

#include "params/crane_parameters.h"
#include "sim/crane_state.h"
#include "sim/skew_estimator.h"

// The pose the crane starts from, and returns to at Reset.
struct InitialPose {
    double trolleyPos = 10;      // m
    double hoistLength = 25;     // m, the unstretched length of both cable pairs
    double loadOffsetY = 2;      // m to the side of the trolley
    double skew = 0.0872664626;  // rad, 5 degrees
    double simMass = 20000;      // kg; the mass ramps from here toward loadMass
    double cgZ = 0.5;            // m; the centre of gravity ramps from here toward loadCgZ
};
inline constexpr InitialPose kInitialPose{};

// The load: the height of the cable attachments above its reference point, and its fixed
// inertia factors (x and z; y is 1).
constexpr double kAttachmentHeight = 1.22;
constexpr double kInertiaFactor = 1.3514;

// Fills the crane state and the skew history. Leaves the wagon drive's memory and wagonShift
// alone (a wagonShift that is not a number becomes 0).
void InitialiseCraneState(CraneState& state, SkewEstimator& estimator,
                          const CraneParameters& params);
