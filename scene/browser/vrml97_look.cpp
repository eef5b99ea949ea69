/*
 * Rewrites the world in place, lighting first, so shapes meets Text already wrapped.
 */
#include "scene/browser/vrml97_look.h"

namespace vrmlview {

void MatchVrml97Look(SoVRMLGroup* world, QStringList* notes) {
    MatchVrml97Lighting(world, notes);
    MatchVrml97Shapes(world, notes);
}

}  // namespace vrmlview
