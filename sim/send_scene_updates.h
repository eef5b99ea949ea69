// Sends the tick's poses to the scene: the container, the trolley with its wagons, the cables.
#pragma once

#include "sim/crane_state.h"

void SendSceneUpdates(CraneState& state);
