#include "scene/browser/vrml97_background.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "scene/browser/coin_paths.h"

namespace vrmlview {
namespace {

constexpr float kPi = 3.14159265358979f;
// Rows of the sphere at most this far apart, so that a band's colours run evenly in angle.
constexpr float kRowStep = kPi / 90;
// Where the colour holds, rows only shape the sphere: a few cover the same directions with a
// fraction of the triangles (a software renderer pays for each triangle in each tile it touches).
constexpr float kHoldingRowStep = kPi / 6;
constexpr int kColumns = 48;

// Colours at angles from a pole (the first at 0): between two angles the colour runs linearly,
// beyond the last it holds.
struct Bands {
    std::vector<float> angles;
    std::vector<SbColor> colours;

    SbColor At(float angle) const {
        for (std::size_t i = 1; i < angles.size(); ++i) {
            if (angle <= angles[i]) {
                const float span = angles[i] - angles[i - 1];
                const float t = span > 0 ? (angle - angles[i - 1]) / span : 1.0f;
                return colours[i - 1] * (1 - t) + colours[i] * t;
            }
        }
        return colours.back();
    }
};

Bands ReadBands(const SoMFColor& colours, const SoMFFloat& angles, float limit) {
    Bands bands;
    if (colours.getNum() == 0)
        return bands;
    bands.angles.push_back(0);
    bands.colours.push_back(colours[0]);
    float last = 0;
    for (int i = 0; i < angles.getNum() && i + 1 < colours.getNum(); ++i) {
        // Angles that go back are left out, as the colours they would start.
        if (!(angles[i] >= last))
            continue;
        last = std::min(angles[i], limit);
        bands.angles.push_back(last);
        bands.colours.push_back(colours[i + 1]);
    }
    return bands;
}

// Rows from the pole to end, through every given angle.
std::vector<float> Rows(const Bands& bands, float end) {
    std::vector<float> rows{0};
    std::vector<float> stops(bands.angles.begin() + 1, bands.angles.end());
    stops.push_back(end);
    for (float stop : stops) {
        const float from = rows.back();
        if (stop <= from)
            continue;
        const bool holds =
            bands.At(from) == bands.At(stop) && bands.At((from + stop) / 2) == bands.At(stop);
        const float step = holds ? kHoldingRowStep : kRowStep;
        const int steps = std::max(1, static_cast<int>(std::ceil((stop - from) / step)));
        for (int k = 1; k <= steps; ++k)
            rows.push_back(from + (stop - from) * k / steps);
    }
    return rows;
}

// A cap of the unit sphere about the pole at y = pole (+1 the zenith, -1 the nadir) out to end,
// one triangle strip per band between two rows, each vertex in its colour.
void AddCap(SoSeparator* root, const Bands& bands, float end, float pole) {
    const std::vector<float> rows = Rows(bands, end);
    auto* property = new SoVertexProperty;
    property->materialBinding = SoVertexProperty::PER_VERTEX;
    auto* strips = new SoTriangleStripSet;
    int n = 0;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            const float azimuth = 2 * kPi * static_cast<float>(c % kColumns) / kColumns;
            for (float angle : {rows[r], rows[r + 1]}) {
                property->vertex.set1Value(
                    n, SbVec3f(std::sin(angle) * std::cos(azimuth), pole * std::cos(angle),
                               std::sin(angle) * std::sin(azimuth)));
                property->orderedRGBA.set1Value(n, bands.At(angle).getPackedValue(0));
                ++n;
            }
        }
        strips->numVertices.set1Value(static_cast<int>(r), 2 * (kColumns + 1));
    }
    strips->vertexProperty = property;
    root->addChild(strips);
}

}  // namespace

// The first Background's sky and ground about the camera, turned as the transforms above it
// turn, behind everything else drawn.
class SkySphere : public SoNode {
    SO_NODE_HEADER(SkySphere);

public:
    static void initClass() { SO_NODE_INIT_CLASS(SkySphere, SoNode, "Node"); }

    SkySphere() : m_children(new SoChildList(this)) { SO_NODE_CONSTRUCTOR(SkySphere); }

    void Build(const SoVRMLBackground& background) {
        const Bands sky = ReadBands(background.skyColor, background.skyAngle, kPi);
        const Bands ground = ReadBands(background.groundColor, background.groundAngle, kPi / 2);
        if (sky.colours.empty() && ground.angles.size() < 2)
            return;
        if (!sky.colours.empty()) {
            m_hasSky = true;
            m_zenith = sky.colours.front();
        }
        auto* root = new SoSeparator;
        root->renderCaching = SoSeparator::OFF;
        root->renderCulling = SoSeparator::OFF;
        auto* light = new SoLightModel;
        light->model = SoLightModel::BASE_COLOR;
        root->addChild(light);
        auto* noFog = new SoEnvironment;
        noFog->fogType = SoEnvironment::NONE;
        root->addChild(noFog);
        auto* bothSides = new SoShapeHints;
        bothSides->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
        root->addChild(bothSides);
        // The ground ends at its last angle: beyond it the sky shows. The ground is drawn over
        // the sky, so the sky stops a row past the ground's edge instead of filling the screen
        // twice below it.
        const bool hasGround = ground.angles.size() >= 2;
        if (!sky.colours.empty())
            AddCap(root, sky,
                   hasGround ? std::min(kPi, kPi - ground.angles.back() + kRowStep) : kPi, 1);
        if (hasGround)
            AddCap(root, ground, ground.angles.back(), -1);
        m_children->append(root);
    }

    bool Zenith(SbColor* colour) const {
        if (m_hasSky)
            *colour = m_zenith;
        return m_hasSky;
    }

    void GLRender(SoGLRenderAction* action) override {
        if (m_children->getLength() == 0)
            return;
        // Caches above depend on the camera through the elements read here.
        SoState* state = action->getState();
        state->push();
        const SbMatrix view = SoViewingMatrixElement::get(state);
        SbVec3f shift, scale;
        SbRotation turn, scaleTurn;
        (SoModelMatrixElement::get(state) * view).getTransform(shift, turn, scale, scaleTurn);
        // Halfway between the clipping planes, so that neither cuts it; the depth range puts
        // it behind everything.
        const SbViewVolume& volume = SoViewVolumeElement::get(state);
        const float radius = volume.getNearDist() + volume.getDepth() / 2;
        SbMatrix sphere;
        sphere.setTransform(SbVec3f(0, 0, 0), turn, SbVec3f(radius, radius, radius));
        SoModelMatrixElement::set(state, this, sphere * view.inverse());
        SoDepthBufferElement::set(state, TRUE, FALSE, SoDepthBufferElement::LEQUAL, SbVec2f(1, 1));
        m_children->traverse(action);
        state->pop();
    }

protected:
    ~SkySphere() override { delete m_children; }

private:
    SoChildList* m_children;
    bool m_hasSky = false;
    SbColor m_zenith;
};

SO_NODE_SOURCE(SkySphere);

namespace {

void InitSkySphere() {
    static std::once_flag once;
    std::call_once(once, [] { SkySphere::initClass(); });
}

}  // namespace

void MatchVrml97Background(SoGroup* world) {
    InitSkySphere();
    SoSearchAction search;
    // In traversal order: the first of the world's own file is the one bound; an inlined
    // file's only where the world's own has none.
    const SoPathList& paths = SearchAllOfType(search, world, SoVRMLBackground::getClassTypeId());
    std::vector<SoVRMLBackground*> backgrounds;
    SoVRMLBackground* bound = nullptr;
    SoGroup* parent = nullptr;
    bool boundInline = true;
    for (int i = 0; i < paths.getLength(); ++i) {
        const WholePath path(paths[i]);
        auto* background = static_cast<SoVRMLBackground*>(path.Tail());
        backgrounds.push_back(background);
        const bool inlined = InsideInline(paths[i]);
        if (bound && (inlined || !boundInline))
            continue;
        SoNode* above = path.Length() >= 2 ? path.Node(path.Length() - 2) : nullptr;
        bound = background;
        boundInline = inlined;
        parent = above && above->isOfType(SoGroup::getClassTypeId()) ? static_cast<SoGroup*>(above)
                                                                     : nullptr;
    }
    if (!parent)
        return;
    const int index = parent->findChild(bound);
    if (index < 0)
        return;
    auto* sky = new SkySphere;
    sky->Build(*bound);
    auto* pair = new SoGroup;
    pair->addChild(sky);
    pair->addChild(bound);
    parent->replaceChild(index, pair);
    // Only the first is bound; Coin would draw the others over it.
    for (SoVRMLBackground* background : backgrounds) {
        background->skyColor.setNum(0);
        background->skyAngle.setNum(0);
        background->groundColor.setNum(0);
        background->groundAngle.setNum(0);
    }
}

bool FirstSkyColour(SoNode* world, SbColor* colour) {
    InitSkySphere();
    SoSearchAction search;
    search.setType(SkySphere::getClassTypeId());
    search.setSearchingAll(TRUE);
    search.apply(world);
    const SoPath* path = search.getPath();
    return path && static_cast<const SkySphere*>(FoundNode(path))->Zenith(colour);
}

}  // namespace vrmlview
