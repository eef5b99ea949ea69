#include <set>
#include <utility>
#include <vector>

#include <Inventor/VRMLnodes/SoVRMLBillboard.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLLOD.h>
#include <Inventor/VRMLnodes/SoVRMLParent.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/VRMLnodes/SoVRMLSwitch.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/engines/SoCalculator.h>
#include <Inventor/misc/SoTempPath.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTransformSeparator.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/vrml97_look.h"

namespace vrmlview {
namespace {

// Where a search found a node: the group that holds it and its place there.
struct Place {
    SoNode* node = nullptr;
    SoGroup* parent = nullptr;
    int index = -1;
    // Below a Switch or LOD, which may leave it out, or a Billboard, which turns with the
    // viewer.
    bool underChoice = false;
    bool insideInline = false;
    std::vector<SoVRMLTransform*> transforms;  // from the world down to the node
};

std::vector<Place> FindAll(SoVRMLGroup* world, SoType type) {
    SoSearchAction search;
    const SoPathList& paths = SearchAllOfType(search, world, type);
    std::vector<Place> places;
    for (int i = 0; i < paths.getLength(); ++i) {
        SoTempPath full(4);
        static_cast<SoPath&>(full) = *paths[i];
        const int length = full.getLength();
        Place place;
        place.node = full.getTail();
        if (length >= 2 && full.getNode(length - 2)->isOfType(SoGroup::getClassTypeId())) {
            place.parent = static_cast<SoGroup*>(full.getNode(length - 2));
            place.index = full.getIndex(length - 1);
        }
        for (int n = 0; n + 1 < length; ++n) {
            SoNode* node = full.getNode(n);
            place.underChoice = place.underChoice ||
                                node->isOfType(SoVRMLSwitch::getClassTypeId()) ||
                                node->isOfType(SoVRMLLOD::getClassTypeId()) ||
                                node->isOfType(SoVRMLBillboard::getClassTypeId());
            place.insideInline =
                place.insideInline || node->isOfType(SoVRMLInline::getClassTypeId());
            if (node->isOfType(SoVRMLTransform::getClassTypeId()))
                place.transforms.push_back(static_cast<SoVRMLTransform*>(node));
        }
        places.push_back(place);
    }
    return places;
}

// Takes a node out of its group, leaving a mark in its place so that the places of the others
// (a Switch's choices among them) stay.
void TakeOut(const Place& place) {
    if (place.parent && place.index < place.parent->getNumChildren() &&
        place.parent->getChild(place.index) == place.node) {
        auto* mark = new SoInfo;
        mark->string = "moved by the view: lights and fog reach the whole world";
        place.parent->replaceChild(place.index, mark);
    }
}

// Front of the world: what every Shape inherits.
class WorldFront {
public:
    explicit WorldFront(SoVRMLGroup* world) : m_world(world) {}
    void Add(SoNode* node) { m_world->insertChild(node, m_next++); }

private:
    SoVRMLGroup* m_world;
    int m_next = 0;
};

// A Shape without a Material is unlit and white, its texture in its own colours; lines and
// points without one are white too. Coin draws such a Shape unlit in the colour it inherits
// (its grey 0.8 by default) and points in the inherited emissive colour (black): set both white
// above the whole world, where every Material of a Shape sets its own.
void UnlitWhiteWithoutMaterial(WorldFront& front) {
    auto* white = new SoMaterial;
    white->diffuseColor.setValue(1, 1, 1);
    white->emissiveColor.setValue(1, 1, 1);
    white->ambientColor.setIgnored(TRUE);
    white->specularColor.setIgnored(TRUE);
    white->shininess.setIgnored(TRUE);
    white->transparency.setIgnored(TRUE);
    front.Add(white);
}

// Lines are drawn in the Material's emissive colour alone; Coin adds the diffuse colour to it.
// A black base colour between the Shape's Material and its lines leaves the emissive colour
// (a Color node of the lines still sets its own colours after it).
void LinesInEmissiveColour(SoVRMLGroup* world) {
    std::set<SoNode*> done;
    for (const Place& place : FindAll(world, SoVRMLShape::getClassTypeId())) {
        auto* shape = static_cast<SoVRMLShape*>(place.node);
        SoNode* geometry = shape->geometry.getValue();
        if (!done.insert(shape).second || !geometry ||
            !geometry->isOfType(SoVRMLIndexedLineSet::getClassTypeId()))
            continue;
        auto* lines = new SoGroup;
        auto* black = new SoBaseColor;
        black->rgb.setValue(0, 0, 0);
        lines->addChild(black);
        lines->addChild(geometry);
        shape->geometry = lines;
    }
}

// Box, Cone, Cylinder and Sphere are solid: their back faces are not drawn, and so never show
// through a front face that a texture or Material makes partly transparent (Coin draws a
// transparent shape's faces in their own order, without depth). Face sets, grids and
// extrusions set their own hints from their solid and ccw fields; Text is flat and two-sided.
void SolidPrimitives(SoVRMLGroup* world, WorldFront& front) {
    auto* solid = new SoShapeHints;
    solid->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    solid->shapeType = SoShapeHints::SOLID;
    solid->faceType.setIgnored(TRUE);
    solid->creaseAngle.setIgnored(TRUE);
    front.Add(solid);

    std::set<std::pair<SoGroup*, int>> done;
    for (const Place& place : FindAll(world, SoVRMLShape::getClassTypeId())) {
        auto* shape = static_cast<SoVRMLShape*>(place.node);
        SoNode* geometry = shape->geometry.getValue();
        if (!geometry || !geometry->isOfType(SoVRMLText::getClassTypeId()) || !place.parent ||
            place.parent->getChild(place.index) != shape ||
            !done.insert({place.parent, place.index}).second)
            continue;
        auto* twoSided = new SoSeparator;
        auto* hints = new SoShapeHints;
        hints->vertexOrdering = SoShapeHints::UNKNOWN_ORDERING;
        hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
        hints->faceType.setIgnored(TRUE);
        hints->creaseAngle.setIgnored(TRUE);
        twoSided->addChild(hints);
        twoSided->addChild(shape);
        place.parent->replaceChild(place.index, twoSided);
    }
}

// PointLight and SpotLight light everything in the world within their reach, wherever they
// stand; Coin lights only what follows them in their group. Each goes to the world's front
// under the transforms it stands under. One below a Switch or LOD stays, since the choice may
// leave it out, and so does one on a Billboard.
void PointAndSpotLightsEverywhere(SoVRMLGroup* world, WorldFront& front) {
    std::vector<Place> lights = FindAll(world, SoVRMLPointLight::getClassTypeId());
    for (const Place& place : FindAll(world, SoVRMLSpotLight::getClassTypeId()))
        lights.push_back(place);
    std::vector<SoNode*> moved;
    for (const Place& place : lights) {
        if (place.underChoice || !place.parent)
            continue;
        // The same transforms, following the world's own as they move.
        auto* light = new SoTransformSeparator;
        for (SoVRMLTransform* above : place.transforms) {
            auto* transform = new SoTransform;
            transform->translation.connectFrom(&above->translation);
            transform->rotation.connectFrom(&above->rotation);
            transform->scaleFactor.connectFrom(&above->scale);
            transform->scaleOrientation.connectFrom(&above->scaleOrientation);
            transform->center.connectFrom(&above->center);
            light->addChild(transform);
        }
        light->addChild(place.node);
        light->ref();
        moved.push_back(light);
    }
    // Out of their groups first: the front's new children would shift the places.
    for (const Place& place : lights) {
        if (!place.underChoice)
            TakeOut(place);
    }
    for (SoNode* light : moved) {
        front.Add(light);
        light->unref();
    }
}

// A DirectionalLight lights all of its group, the children before it too: it goes first in
// its group. Not in a Switch or LOD, whose choices would move.
void DirectionalLightsFirstInTheirGroup(SoVRMLGroup* world) {
    std::set<SoGroup*> groups;
    for (const Place& place : FindAll(world, SoVRMLDirectionalLight::getClassTypeId())) {
        if (place.parent && place.parent->isOfType(SoVRMLParent::getClassTypeId()))
            groups.insert(place.parent);
    }
    for (SoGroup* group : groups) {
        std::vector<SoNode*> lights;
        for (int i = 0; i < group->getNumChildren(); ++i) {
            if (group->getChild(i)->isOfType(SoVRMLDirectionalLight::getClassTypeId()))
                lights.push_back(group->getChild(i));
        }
        // Those at the front already: a group lit from its first child stays as it is.
        std::size_t first = 0;
        while (first < lights.size() && group->getChild(static_cast<int>(first)) == lights[first])
            ++first;
        for (std::size_t i = first; i < lights.size(); ++i) {
            const int to = static_cast<int>(i);
            int from = to;
            while (group->getChild(from) != lights[i])
                ++from;
            lights[i]->ref();
            group->removeChild(from);
            group->insertChild(lights[i], to);
            lights[i]->unrefNoDelete();
        }
    }
}

// The first Fog is bound and fogs all the world; Coin fogs what follows each Fog in its group. The bound one goes to the world's front, the others out of the drawing
// (kept, so that their names and routes still find them).
void BoundFogEverywhere(SoVRMLGroup* world, WorldFront& front) {
    const std::vector<Place> fogs = FindAll(world, SoVRMLFog::getClassTypeId());
    if (fogs.empty())
        return;
    // An inlined file's Fog only where the world's own file has none, as with its Background.
    SoNode* bound = nullptr;
    for (const bool inlined : {false, true}) {
        for (const Place& place : fogs) {
            if (!bound && place.insideInline == inlined && place.parent)
                bound = place.node;
        }
    }
    auto* unbound = new SoSwitch;
    unbound->whichChild = SO_SWITCH_NONE;
    std::set<SoNode*> kept;
    for (const Place& place : fogs) {
        if (place.node != bound && kept.insert(place.node).second)
            unbound->addChild(place.node);
    }
    unbound->ref();
    if (bound)
        bound->ref();
    for (const Place& place : fogs)
        TakeOut(place);
    if (bound) {
        // A visibilityRange of 0 is no fog; Coin would fog up to the far plane.
        auto* on = new SoSwitch;
        auto* ranged = new SoCalculator;
        ranged->a.connectFrom(&static_cast<SoVRMLFog*>(bound)->visibilityRange);
        ranged->expression = "oa = a > 0 ? 0 : -1";
        on->whichChild.connectFrom(&ranged->oa);
        on->addChild(bound);
        front.Add(on);
        bound->unref();
    }
    if (unbound->getNumChildren() > 0)
        front.Add(unbound);
    unbound->unref();
}

}  // namespace

void MatchVrml97Lighting(SoVRMLGroup* world, QStringList*) {
    DirectionalLightsFirstInTheirGroup(world);
    LinesInEmissiveColour(world);
    WorldFront front(world);
    BoundFogEverywhere(world, front);
    PointAndSpotLightsEverywhere(world, front);
    SolidPrimitives(world, front);
    UnlitWhiteWithoutMaterial(front);
}

}  // namespace vrmlview
