/*
 * Hands the crane state's current poses to the scene: first the container, then the trolley with
 * its wagons, then the cables. Without a scene it returns before any conversion. The load's angles
 * go over as one axis and angle.
 */
#include "sim/send_scene_updates.h"

#include "math/rotation.h"
#include "scene/scene_manager.h"

void SendSceneUpdates(CraneState& state, const CraneParameters& params, CEAISampleManager* scene) {
    if (scene == nullptr) {
        return;
    }
    math::axis_angle orientation;
    math::to_axis_angle(orientation, state.angles);
    scene->UpdateContainer(orientation, state.loadPos, state.cgOffset);
    scene->UpdateTrolley(static_cast<float>(state.trolleyPos), static_cast<float>(state.wagonPos),
                         static_cast<float>(state.wagonShift));
    scene->UpdateCables(params, static_cast<float>(state.trolleyPos),
                        static_cast<float>(state.wagonPos), state.loadPoints,
                        static_cast<float>(state.wagonShift));
}
