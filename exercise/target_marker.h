// The target of an exercise as extra nodes for the 3-D view: a translucent green box where the
// container must end up (the trolley window widened by the container's half width along the
// travel, its length across, and the heights the hoist window gives; a thin pad on the quay when
// the goal has no hoist window). VRML97 text in the crane frame (x along the travel, z up) under
// the same z-up to y-up turn as the world's root, so the world file stays as it is.
#pragma once

#include <string>

#include "exercise/exercise.h"

// Empty when the exercise has no place to reach (stop and settle).
std::string TargetMarkerVrml(const Exercise& exercise);
