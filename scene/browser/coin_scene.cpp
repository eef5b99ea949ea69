#include "scene/browser/coin_scene.h"

#include "scene/browser/coin_paths.h"
#include "scene/browser/world_reader.h"

#include <algorithm>
#include <cmath>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/sensors/SoNodeSensor.h>

namespace vrmlview {

namespace {

// VRML's view when a world has no Viewpoint.
const SbVec3f kDefaultPosition(0, 0, 10);
const float kDefaultFieldOfView = 0.785398f;
// Far over near: the depth buffer's 24 bits keep surfaces a centimetre apart at 200 m distinct.
const float kDepthRange = 2000.0f;

SbVec3f Normalised(SbVec3f v) {
    v.normalize();
    return v;
}

}  // namespace

void InitCoin() {
    if (!SoDB::isInitialized()) {
        SoDB::init();
        PrepareCoinReading();
    }
}

CoinScene::CoinScene() {
    InitCoin();
    m_root = new SoSeparator;
    m_root->ref();
    m_camera = new SoPerspectiveCamera;
    m_headlight = new SoDirectionalLight;
    m_root->addChild(m_camera);
    m_root->addChild(m_headlight);
    // VRML97's Box, Cone, Cylinder and Sphere are solid with their faces counter-clockwise seen
    // from outside, so their back faces may go undrawn: on a software renderer that halves the
    // fill of the ground's big boxes. Face sets, extrusions and grids set their own hints from
    // their solid and ccw fields.
    auto* solid = new SoShapeHints;
    solid->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    solid->shapeType = SoShapeHints::SOLID;
    solid->faceType.setIgnored(TRUE);
    solid->creaseAngle.setIgnored(TRUE);
    m_root->addChild(solid);
    // Called at every change below the root, before anything draws again.
    m_sceneSensor = new SoNodeSensor(&CoinScene::SceneChanged, this);
    m_sceneSensor->setPriority(0);
    m_sceneSensor->attach(m_root);
    SyncCamera();
}

CoinScene::~CoinScene() {
    delete m_sceneSensor;
    ClearViewpoints();
    if (m_world)
        m_world->unref();
    if (m_extra)
        m_extra->unref();
    m_root->unref();
}

void CoinScene::ClearViewpoints() {
    for (SoPath* path : m_viewpoints)
        path->unref();
    m_viewpoints.clear();
    m_bound = -1;
}

void CoinScene::SetWorld(SoNode* world) {
    ClearViewpoints();
    if (m_world) {
        m_root->removeChild(m_world);
        m_world->unref();
        m_world = nullptr;
    }
    m_headlight->on = TRUE;
    if (world) {
        m_world = world;
        m_world->ref();
        // After the camera and the headlight, before the extra nodes.
        m_root->insertChild(m_world, 2);

        SoSearchAction search;
        const SoPathList& paths =
            SearchAllOfType(search, m_world, SoVRMLViewpoint::getClassTypeId());
        for (int i = 0; i < paths.getLength(); ++i) {
            paths[i]->ref();
            m_viewpoints.push_back(paths[i]);
        }

        // The first NavigationInfo decides whether the headlight is on.
        search.reset();
        search.setType(SoVRMLNavigationInfo::getClassTypeId());
        search.setInterest(SoSearchAction::FIRST);
        search.apply(m_world);
        if (SoPath* path = search.getPath())
            m_headlight->on =
                static_cast<SoVRMLNavigationInfo*>(FoundNode(path))->headlight.getValue();
    }
    Bind(m_viewpoints.empty() ? -1 : 0);
}

void CoinScene::SetExtra(SoNode* extra) {
    if (m_extra) {
        m_root->removeChild(m_extra);
        m_extra->unref();
        m_extra = nullptr;
    }
    if (extra) {
        m_extra = extra;
        m_extra->ref();
        m_root->addChild(m_extra);
    }
}

QStringList CoinScene::ViewpointDescriptions() const {
    QStringList descriptions;
    for (std::size_t i = 0; i < m_viewpoints.size(); ++i) {
        auto* viewpoint = static_cast<SoVRMLViewpoint*>(FoundNode(m_viewpoints[i]));
        QString text = QString::fromUtf8(viewpoint->description.getValue().getString());
        if (text.isEmpty())
            text = QStringLiteral("Viewpoint %1").arg(i + 1);
        descriptions << text;
    }
    return descriptions;
}

bool CoinScene::Bind(int index) {
    if (index >= static_cast<int>(m_viewpoints.size()) || index < -1)
        return false;
    m_bound = index;
    ResetNavigation();
    return true;
}

void CoinScene::SceneChanged(void* data, SoSensor* sensor) {
    auto* scene = static_cast<CoinScene*>(data);
    // The camera and the headlight move with the viewer, not the world.
    const SoNode* changed = static_cast<SoNodeSensor*>(sensor)->getTriggerNode();
    if (changed != scene->m_camera && changed != scene->m_headlight)
        scene->m_boundsStale = true;
}

void CoinScene::MeasureWorld() {
    m_boundsStale = false;
    m_bounds.makeEmpty();
    if (m_world) {
        SoGetBoundingBoxAction box{SbViewportRegion()};
        box.apply(m_root);
        m_bounds = box.getBoundingBox();
    }
}

void CoinScene::ResetNavigation() {
    m_offsetPosition.setValue(0, 0, 0);
    m_offsetRotation = SbRotation::identity();
    MeasureWorld();
    SyncCamera();

    // Turn about the middle of the world as seen from here, at least 1 m ahead.
    m_focalDistance = 10.0f;
    if (m_world) {
        const SbBox3f& bounds = m_bounds;
        if (!bounds.isEmpty()) {
            SbVec3f direction;
            m_camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
            const SbVec3f toCentre = bounds.getCenter() - m_camera->position.getValue();
            float distance = toCentre.dot(direction);
            if (distance < 1.0f)
                distance = toCentre.length();
            m_focalDistance = std::max(distance, 1.0f);
        }
    }
    m_camera->focalDistance = m_focalDistance;
}

float CoinScene::FieldOfView() const {
    if (m_bound < 0)
        return kDefaultFieldOfView;
    auto* viewpoint = static_cast<SoVRMLViewpoint*>(FoundNode(m_viewpoints[m_bound]));
    const float angle = viewpoint->fieldOfView.getValue();
    return angle > 0.0f && angle < 3.14f ? angle : kDefaultFieldOfView;
}

CoinScene::View CoinScene::ViewpointView() const {
    SbVec3f position = kDefaultPosition;
    SbRotation orientation = SbRotation::identity();
    SbMatrix above = SbMatrix::identity();
    if (m_bound >= 0) {
        SoPath* path = m_viewpoints[m_bound];
        auto* viewpoint = static_cast<SoVRMLViewpoint*>(FoundNode(path));
        position = viewpoint->position.getValue();
        orientation = viewpoint->orientation.getValue();
        SoGetMatrixAction matrix{SbViewportRegion()};
        matrix.apply(path);
        above = matrix.getMatrix();
    }
    // The operator's offset is in the viewpoint's frame: applied first, then the viewpoint's own
    // orientation (Coin's product a * b turns by a, then by b).
    const SbRotation local = m_offsetRotation * orientation;
    SbVec3f offset;
    orientation.multVec(m_offsetPosition, offset);

    View view;
    above.multVecMatrix(position + offset, view.position);
    // The transforms above may scale: carry the camera's axes through them and square them up.
    SbVec3f localUp, localBack, up, back;
    local.multVec(SbVec3f(0, 1, 0), localUp);
    local.multVec(SbVec3f(0, 0, 1), localBack);
    above.multDirMatrix(localUp, up);
    above.multDirMatrix(localBack, back);
    back = Normalised(back);
    const SbVec3f right = Normalised(up.cross(back));
    up = back.cross(right);
    const SbMatrix axes(right[0], right[1], right[2], 0, up[0], up[1], up[2], 0, back[0], back[1],
                        back[2], 0, 0, 0, 0, 1);
    view.orientation = SbRotation(axes);
    view.fieldOfView = FieldOfView();
    return view;
}

void CoinScene::SyncCamera() {
    const View view = ViewpointView();
    // The widget keeps Coin's ADJUST_CAMERA mapping: the angle then spans the smaller side of
    // the window, which is what VRML means by fieldOfView.
    if (m_camera->position.getValue() != view.position)
        m_camera->position = view.position;
    if (!(m_camera->orientation.getValue() == view.orientation))
        m_camera->orientation = view.orientation;
    if (m_camera->heightAngle.getValue() != view.fieldOfView)
        m_camera->heightAngle = view.fieldOfView;
    SbVec3f direction;
    view.orientation.multVec(SbVec3f(0, 0, -1), direction);
    if (m_headlight->direction.getValue() != direction)
        m_headlight->direction = direction;
    if (m_boundsStale)
        MeasureWorld();
    FitClippingPlanes(view);
}

// The far plane just behind the world's farthest corner, the near plane just before its
// nearest one (or a fixed part of the far distance when the camera is inside the world), and
// never beyond a quarter of the way to the point the operator looks at. Fitted at every frame to
// the bounds as they are now, so that what moved in front of the viewer is not cut away.
void CoinScene::FitClippingPlanes(const View& view) {
    float nearDistance = 0.1f, farDistance = 1000.0f;
    if (!m_bounds.isEmpty()) {
        SbVec3f ahead;
        view.orientation.multVec(SbVec3f(0, 0, -1), ahead);
        const SbVec3f& low = m_bounds.getMin();
        const SbVec3f& high = m_bounds.getMax();
        float nearest = 3.0e38f, farthest = -3.0e38f;
        for (int corner = 0; corner < 8; ++corner) {
            const SbVec3f point(corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1],
                                corner & 4 ? high[2] : low[2]);
            const float depth = (point - view.position).dot(ahead);
            nearest = std::min(nearest, depth);
            farthest = std::max(farthest, depth);
        }
        const float size = (high - low).length();
        farDistance = std::max(farthest * 1.02f + 0.01f * size, 1e-3f);
        nearDistance = std::max(nearest * 0.98f, farDistance / kDepthRange);
        nearDistance = std::min(
            nearDistance, std::max(m_focalDistance * 0.25f, farDistance / kDepthRange / 16.0f));
    }
    if (m_camera->nearDistance.getValue() != nearDistance)
        m_camera->nearDistance = nearDistance;
    if (m_camera->farDistance.getValue() != farDistance)
        m_camera->farDistance = farDistance;
}

SbVec3f CoinScene::UpInNavigationFrame() const {
    // Up is +y above the world (its root turns the crane's z-up into VRML's y-up).
    SbVec3f up(0, 1, 0);
    if (m_bound >= 0) {
        SoPath* path = m_viewpoints[m_bound];
        auto* viewpoint = static_cast<SoVRMLViewpoint*>(path->getTail());
        SoGetMatrixAction matrix{SbViewportRegion()};
        matrix.apply(path);
        SbVec3f local;
        matrix.getInverse().multDirMatrix(up, local);
        viewpoint->orientation.getValue().inverse().multVec(local, up);
    }
    return Normalised(up);
}

void CoinScene::OrbitUpright(float dx, float dy, float perPixel) {
    const SbVec3f up = UpInNavigationFrame();
    SbVec3f right, ahead;
    m_offsetRotation.multVec(SbVec3f(1, 0, 0), right);
    m_offsetRotation.multVec(SbVec3f(0, 0, -1), ahead);
    const SbVec3f focus = m_offsetPosition + ahead * m_focalDistance;

    // Sideways about the vertical; up and down about the level right-hand axis, stopping short
    // of looking straight up or down, where the turn would carry the view over the top.
    SbRotation turn(up, -dx * perPixel);
    SbVec3f level = right - up * right.dot(up);
    if (level.length() > 1e-4f) {
        level.normalize();
        const SbRotation tilt(level, -dy * perPixel);
        SbVec3f tilted;
        tilt.multVec(ahead, tilted);
        const float kSteepest = 0.9998f;
        if (std::fabs(tilted.dot(up)) < kSteepest ||
            std::fabs(tilted.dot(up)) < std::fabs(ahead.dot(up)))
            turn = tilt * turn;
    }
    SbVec3f fromFocus;
    turn.multVec(m_offsetPosition - focus, fromFocus);
    m_offsetPosition = focus + fromFocus;

    // Square the camera up: its right-hand axis level, whatever came before.
    SbVec3f newAhead, newRight;
    const SbRotation turned = m_offsetRotation * turn;
    turned.multVec(SbVec3f(0, 0, -1), newAhead);
    turned.multVec(SbVec3f(1, 0, 0), newRight);
    SbVec3f side = newAhead.cross(up);
    if (side.length() < 1e-4f)
        side = newRight - up * newRight.dot(up);  // looking straight down: keep the turn's right
    if (side.length() < 1e-6f) {
        m_offsetRotation = turned;
        return;
    }
    side.normalize();
    const SbVec3f back = Normalised(-newAhead);
    const SbVec3f cameraUp = back.cross(side);
    const SbMatrix axes(side[0], side[1], side[2], 0, cameraUp[0], cameraUp[1], cameraUp[2], 0,
                        back[0], back[1], back[2], 0, 0, 0, 0, 1);
    m_offsetRotation = SbRotation(axes);
}

void CoinScene::Orbit(float dx, float dy, float shortSide) {
    const float perPixel = static_cast<float>(M_PI) / std::max(shortSide, 1.0f);
    if (m_upright) {
        OrbitUpright(dx, dy, perPixel);
        return;
    }
    SbVec3f up, right, ahead;
    m_offsetRotation.multVec(SbVec3f(0, 1, 0), up);
    m_offsetRotation.multVec(SbVec3f(1, 0, 0), right);
    m_offsetRotation.multVec(SbVec3f(0, 0, -1), ahead);
    const SbVec3f focus = m_offsetPosition + ahead * m_focalDistance;
    // Dragging carries the world along with the mouse: the camera goes the other way round.
    const SbRotation turn = SbRotation(up, -dx * perPixel) * SbRotation(right, -dy * perPixel);
    SbVec3f fromFocus;
    turn.multVec(m_offsetPosition - focus, fromFocus);
    m_offsetPosition = focus + fromFocus;
    m_offsetRotation = m_offsetRotation * turn;
}

void CoinScene::Pan(float dx, float dy, float shortSide) {
    const float perPixel =
        2.0f * m_focalDistance * std::tan(FieldOfView() / 2.0f) / std::max(shortSide, 1.0f);
    SbVec3f up, right;
    m_offsetRotation.multVec(SbVec3f(0, 1, 0), up);
    m_offsetRotation.multVec(SbVec3f(1, 0, 0), right);
    m_offsetPosition += right * (-dx * perPixel) + up * (dy * perPixel);
}

void CoinScene::Zoom(float steps) {
    const float next = std::max(m_focalDistance * std::pow(0.85f, steps), 0.5f);
    SbVec3f ahead;
    m_offsetRotation.multVec(SbVec3f(0, 0, -1), ahead);
    m_offsetPosition += ahead * (m_focalDistance - next);
    m_focalDistance = next;
    m_camera->focalDistance = m_focalDistance;
}

}  // namespace vrmlview
