// Sends the tick's poses to the scene: the container, the trolley with its wagons, the cables.
#pragma once

#include "params/crane_parameters.h"
#include "sim/crane_state.h"

class CEAISampleManager;

// To scene, or nowhere when it is null; the cables hang from the anchors of params' cabling.
void SendSceneUpdates(CraneState& state, const CraneParameters& params, CEAISampleManager* scene);
