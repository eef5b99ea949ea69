// What a VRML97 browser draws differently from Coin's defaults, set right on a world once it is
// read: passes over the scene graph, each in a file of its own.
#pragma once

#include <QStringList>

class SoVRMLGroup;

namespace vrmlview {

// Lighting: unlit lines and points, Shapes without a Material, the scope of lights and fog,
// textures with alpha.
void MatchVrml97Lighting(SoVRMLGroup* world, QStringList* notes);
// Shapes: Background, Billboard, non-convex faces, Text, texture coordinates, fonts.
void MatchVrml97Shapes(SoVRMLGroup* world, QStringList* notes);

// All of the above, in that order.
void MatchVrml97Look(SoVRMLGroup* world, QStringList* notes);

}  // namespace vrmlview
