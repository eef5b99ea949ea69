#include "scene/browser/vrml97_look.h"

namespace vrmlview {

void MatchVrml97Lighting(SoVRMLGroup*, QStringList*) {}

}  // namespace vrmlview
