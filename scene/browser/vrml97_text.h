// Text as a VRML97 browser lays it out: lines justified in the minor direction, font families.
#pragma once

class SoNode;

namespace vrmlview {

void MatchVrml97Text(SoNode* world);

}  // namespace vrmlview
