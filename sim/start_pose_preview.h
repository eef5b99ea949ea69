// The pose a run will start from, shown before its first tick: the scene and the read-outs as
// the first tick would begin them, from a state of their own. The model's data stay untouched,
// so the run that follows is the same as without the preview.
#pragma once

#include <optional>

#include "params/crane_parameters.h"
#include "sim/initial_pose.h"
#include "sim/readouts.h"

class CEAISampleManager;

// The poses to scene and the read-outs to readouts (either null: nowhere).
void ShowStartPose(const CraneParameters& params, const std::optional<InitialPose>& pose,
                   CEAISampleManager* scene, IMainDialog* readouts);
