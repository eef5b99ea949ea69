#include "sim/send_scene_updates.h"

#include "math/rotation.h"
#include "scene/scene_manager.h"

void SendSceneUpdates(CraneState& state) {
    math::axis_angle orientation;
    math::to_axis_angle(orientation, state.angles);
    theSceneManager.UpdateContainer(orientation, state.loadPos, state.cgOffset);
    theSceneManager.UpdateTrolley(static_cast<float>(state.trolleyPos),
                                  static_cast<float>(state.wagonPos),
                                  static_cast<float>(state.wagonShift));
    theSceneManager.UpdateCables(static_cast<float>(state.trolleyPos),
                                 static_cast<float>(state.wagonPos), state.loadPoints,
                                 static_cast<float>(state.wagonShift));
}
