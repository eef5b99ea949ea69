// The initial pose: the load 2 m to the side of the trolley and skewed by 5 degrees, hanging on
// the static elongation of its cables.
#pragma once

#include <optional>

#include "params/crane_parameters.h"
#include "sim/crane_state.h"
#include "sim/initial_pose.h"
#include "sim/skew_estimator.h"

// The load: the height of the cable attachments above its reference point, and its fixed
// inertia factors (x and z; y is 1).
constexpr double kAttachmentHeight = 1.22;
constexpr double kInertiaFactor = 1.3514;

// Fills the crane state and the skew history, from `pose` when given and from the fixed initial
// pose otherwise. Leaves the wagon drive's memory and wagonShift alone (a wagonShift that is not
// a number becomes 0).
void InitialiseCraneState(CraneState& state, SkewEstimator& estimator,
                          const CraneParameters& params,
                          const std::optional<InitialPose>& pose = std::nullopt);
