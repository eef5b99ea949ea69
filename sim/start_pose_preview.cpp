/*
 * Initialises a crane state and estimator local to the call, shows them once and lets them go. No
 * sub-step runs, so the load stays at its starting pose.
 */
#include "sim/start_pose_preview.h"

#include "sim/crane_state.h"
#include "sim/initialise_crane_state.h"
#include "sim/send_scene_updates.h"
#include "sim/skew_estimator.h"
#include "sim/write_readouts.h"

void ShowStartPose(const CraneParameters& params, const std::optional<InitialPose>& pose,
                   CEAISampleManager* scene, IMainDialog* readouts) {
    CraneState state;
    SkewEstimator estimator;
    InitialiseCraneState(state, estimator, params, pose);
    SendSceneUpdates(state, params, scene);
    WriteReadouts(state, readouts);
}
