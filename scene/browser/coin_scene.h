// The Coin side of the browser widget: the scene graph around the world, the world's viewpoints,
// the camera that follows the bound one, the operator's navigation and the headlight.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include <Inventor/SbBox3f.h>
#include <Inventor/SbLinear.h>

class SoDirectionalLight;
class SoNode;
class SoNodeSensor;
class SoPath;
class SoPerspectiveCamera;
class SoSensor;
class SoSeparator;
class SoVRMLViewpoint;

namespace vrmlview {

// Brings up Coin once per process.
void InitCoin();

class CoinScene {
public:
    CoinScene();
    ~CoinScene();
    CoinScene(const CoinScene&) = delete;
    CoinScene& operator=(const CoinScene&) = delete;

    // Shows world (null: nothing) and binds its first viewpoint.
    void SetWorld(SoNode* world);
    SoNode* World() const { return m_world; }
    // Shows extra nodes after the world (null: none), kept when the world changes.
    void SetExtra(SoNode* extra);
    // What the render action draws: camera, headlight, world.
    SoSeparator* Root() const { return m_root; }
    SoPerspectiveCamera* Camera() const { return m_camera; }

    QStringList ViewpointDescriptions() const;
    // The bound viewpoint's index, or -1 when the world has none (then VRML's default view).
    int BoundViewpoint() const { return m_bound; }
    bool Bind(int index);
    // Gives up the operator's navigation: the camera is at the bound viewpoint again.
    void ResetNavigation();

    // Copies the bound viewpoint (after the transforms above it) and the navigation into the
    // camera and the headlight. Called before every render, so that sent positions are followed.
    void SyncCamera();

    // Navigation by mouse movement in logical pixels; shortSide is the widget's smaller side.
    // Upright (the default), turning goes about the world's vertical and tilts the line of sight
    // up and down without ever tipping the horizon; otherwise it is a free trackball.
    void Orbit(float dx, float dy, float shortSide);
    void SetUpright(bool upright) { m_upright = upright; }
    bool Upright() const { return m_upright; }
    void Pan(float dx, float dy, float shortSide);
    // Positive steps move toward the point looked at.
    void Zoom(float steps);

    // Where the bound viewpoint puts the camera, in the coordinates above the world.
    struct View {
        SbVec3f position;
        SbRotation orientation;
        float fieldOfView;
    };
    View ViewpointView() const;

private:
    void ClearViewpoints();
    float FieldOfView() const;
    void MeasureWorld();
    static void SceneChanged(void* data, SoSensor* sensor);
    void FitClippingPlanes(const View& view);
    // The world's up direction in the frame of the operator's navigation.
    SbVec3f UpInNavigationFrame() const;
    void OrbitUpright(float dx, float dy, float perPixel);

    SoSeparator* m_root;
    SoPerspectiveCamera* m_camera;
    SoDirectionalLight* m_headlight;
    SoNode* m_world = nullptr;
    SoNode* m_extra = nullptr;
    std::vector<SoPath*> m_viewpoints;  // referenced paths from the world root, in file order
    int m_bound = -1;

    // The operator's navigation, in the bound viewpoint's own frame.
    SbVec3f m_offsetPosition{0, 0, 0};
    SbRotation m_offsetRotation;
    float m_focalDistance = 10.0f;

    // The bounds of the world and the extra nodes, measured again once something in them moved
    // (a part the simulation sends, a head-up display that follows the viewer).
    SbBox3f m_bounds;
    bool m_boundsStale = true;
    SoNodeSensor* m_sceneSensor = nullptr;
    bool m_upright = true;
};

}  // namespace vrmlview
