// The initial pose: the load 2 m to the side of the trolley and skewed by 5 degrees, hanging on
// the static elongation of its cables.
#pragma once

#include "params/crane_parameters.h"
#include "sim/crane_state.h"
#include "sim/skew_estimator.h"

constexpr double kInitialSkew = 0.0872664626;  // 5 degrees

// Fills the crane state and the skew history. Leaves the wagon drive's memory and wagonShift
// alone (a wagonShift that is not a number becomes 0).
void InitialiseCraneState(CraneState& state, SkewEstimator& estimator,
                          const CraneParameters& params);
