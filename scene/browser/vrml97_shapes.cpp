#include "scene/browser/vrml97_look.h"

#include <algorithm>
#include <set>
#include <vector>

#include <Inventor/SbBox.h>
#include <Inventor/VRMLnodes/SoVRMLAppearance.h>
#include <Inventor/VRMLnodes/SoVRMLBillboard.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/actions/SoSearchAction.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/vrml97_background.h"
#include "scene/browser/vrml97_text.h"

namespace vrmlview {
namespace {

// Each node of the type once, in traversal order.
template <typename Node>
std::vector<Node*> EachOnce(SoNode* root) {
    SoSearchAction search;
    const SoPathList& paths = SearchAllOfType(search, root, Node::getClassTypeId());
    std::vector<Node*> found;
    std::set<SoNode*> seen;
    for (int i = 0; i < paths.getLength(); ++i) {
        SoNode* node = FoundNode(paths[i]);
        if (seen.insert(node).second)
            found.push_back(static_cast<Node*>(node));
    }
    return found;
}

// Coin turns a Billboard so that its local y runs along the axis, which is right only for the
// y axis itself. A fixed turn inside it that takes the axis to y and the local z (in the plane
// across the axis) to z makes Coin's turn the one about the axis. About the z axis itself the
// local z always lies in the plane through the axis and the viewer: no turn at all, which Coin
// gives for exactly 0 0 1.
void MatchBillboards(SoNode* world) {
    const SbVec3f z(0, 0, 1);
    for (SoVRMLBillboard* billboard : EachOnce<SoVRMLBillboard>(world)) {
        SbVec3f axis = billboard->axisOfRotation.getValue();
        if (axis.normalize() == 0)
            continue;
        if (axis.cross(z).length() < 1e-6f) {
            billboard->axisOfRotation = z;
            continue;
        }
        if (axis[1] > 1 - 1e-6f)
            continue;
        SbVec3f across = z - axis * axis.dot(z);
        across.normalize();
        const SbVec3f side = axis.cross(across);
        // Rows: where x, y and z go; its inverse takes the axis to y.
        const SbMatrix frame(side[0], side[1], side[2], 0, axis[0], axis[1], axis[2], 0, across[0],
                             across[1], across[2], 0, 0, 0, 0, 1);
        auto* turn = new SoVRMLTransform;
        turn->rotation = SbRotation(frame).inverse();
        for (int i = 0; i < billboard->getNumChildren(); ++i)
            turn->addChild(billboard->getChild(i));
        billboard->removeAllChildren();
        billboard->addChild(turn);
    }
}

// Coin tells whether a face set marked not convex needs tessellating from the faces it sees closed
// by -1: a last face left open, as VRML97 allows, is drawn as one polygon with its notches filled.
void MatchNonConvexFaces(SoNode* world) {
    for (SoVRMLIndexedFaceSet* faces : EachOnce<SoVRMLIndexedFaceSet>(world)) {
        if (faces->convex.getValue())
            continue;
        const int count = faces->coordIndex.getNum();
        if (count == 0 || faces->coordIndex[count - 1] < 0)
            continue;
        faces->coordIndex.set1Value(count, -1);
        // Lists that run beside the coordinates end their last face with them.
        for (SoMFInt32* index : {&faces->texCoordIndex, &faces->colorIndex, &faces->normalIndex}) {
            if (index->getNum() == count && (*index)[count - 1] >= 0)
                index->set1Value(count, -1);
        }
    }
}

// Without texture coordinates VRML97 maps s along the longest side of the bounding box and t
// along the second longest, both over the longest side's length (Coin stretches t over 0..1).
void MatchDefaultTextureCoordinates(SoNode* world) {
    for (SoVRMLShape* shape : EachOnce<SoVRMLShape>(world)) {
        auto* appearance = static_cast<SoVRMLAppearance*>(shape->appearance.getValue());
        if (!appearance || !appearance->isOfType(SoVRMLAppearance::getClassTypeId()) ||
            !appearance->texture.getValue())
            continue;
        SoNode* geometry = shape->geometry.getValue();
        if (!geometry || !geometry->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()))
            continue;
        auto* faces = static_cast<SoVRMLIndexedFaceSet*>(geometry);
        auto* coordinate = static_cast<SoVRMLCoordinate*>(faces->coord.getValue());
        if (faces->texCoord.getValue() || !coordinate ||
            !coordinate->isOfType(SoVRMLCoordinate::getClassTypeId()) ||
            coordinate->point.getNum() == 0)
            continue;
        const SbVec3f* points = coordinate->point.getValues(0);
        const int n = coordinate->point.getNum();
        SbBox3f box;
        for (int i = 0; i < n; ++i)
            box.extendBy(points[i]);
        SbVec3f size = box.getMax() - box.getMin();
        // Longest first; equal sides keep the order x, y, z.
        int order[3] = {0, 1, 2};
        std::stable_sort(order, order + 3, [&](int a, int b) { return size[a] > size[b]; });
        const int s = order[0], t = order[1];
        const float longest = size[s];
        if (longest <= 0)
            continue;
        auto* coordinates = new SoVRMLTextureCoordinate;
        coordinates->point.setNum(n);
        SbVec2f* st = coordinates->point.startEditing();
        for (int i = 0; i < n; ++i)
            st[i].setValue((points[i][s] - box.getMin()[s]) / longest,
                           (points[i][t] - box.getMin()[t]) / longest);
        coordinates->point.finishEditing();
        faces->texCoord = coordinates;
        // An empty index takes the coordinates' own.
        faces->texCoordIndex.setNum(0);
    }
}

}  // namespace

void MatchVrml97Shapes(SoVRMLGroup* world, QStringList*) {
    MatchVrml97Background(world);
    MatchBillboards(world);
    MatchNonConvexFaces(world);
    MatchDefaultTextureCoordinates(world);
    MatchVrml97Text(world);
}

}  // namespace vrmlview
