// The sky and ground of a world's first Background, drawn by a sphere of our own about the camera
// (Coin's own spreads the colours too steeply and ignores the transforms above the node).
#pragma once

#include <Inventor/SbColor.h>

class SoGroup;
class SoNode;

namespace vrmlview {

// Puts a sky sphere beside the first Background under world and empties every Background's
// colours, so that Coin's drawing of them adds nothing (their images stay Coin's).
void MatchVrml97Background(SoGroup* world);

// The colour straight up in the world's sky sphere (false when the world has none).
bool FirstSkyColour(SoNode* world, SbColor* colour);

}  // namespace vrmlview
