// The model's data: everything the simulation step changes, apart from the parameter set (the
// model) that it only reads. One object per simulated crane.
#pragma once

#include <optional>

#include "sim/application_crane.h"  // the process-wide crane, for the front ends
#include "sim/crane_state.h"
#include "sim/initial_pose.h"
#include "sim/readout_texts.h"
#include "sim/skew_estimator.h"
#include "sim/wagon_drive.h"

struct CraneData {
    // Empty until the first step creates it; its matrices then live as long as the data.
    std::optional<CraneState> state;
    SkewEstimator skewEstimator;
    // Kept across a reset, as is state->wagonShift.
    WagonDriveMemory wagonDrive;
    // Cleared by Reset: the next step initialises the state from the initial pose.
    bool stateInitialised = false;
    // The pose initialisation starts from; none: the model's fixed initial pose.
    std::optional<InitialPose> initialPose;
    // The read-outs' last texts, so that an unchanged value is not formatted again.
    ReadoutTexts readoutTexts;
};
