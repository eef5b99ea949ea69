#include "scene/browser/vrml97_look.h"

namespace vrmlview {

void MatchVrml97Shapes(SoVRMLGroup*, QStringList*) {}

}  // namespace vrmlview
