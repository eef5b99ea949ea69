// The crane world's viewpoints as the operator uses them: the ones that ride with the trolley
// keep the load in sight wherever the trolley goes, and upright turning never tips the horizon.
#include <cmath>

#include <gtest/gtest.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSeparator.h>

#include "scene/browser/coin_scene.h"
#include "scene/browser/world_reader.h"

namespace {

class CraneViews : public testing::Test {
protected:
    void SetUp() override {
        vrmlview::InitCoin();
        vrmlview::WorldRead read = vrmlview::ReadWorld(HARBEX_WORLD_FILE);
        ASSERT_NE(read.world, nullptr) << read.error.toStdString();
        read.world->unrefNoDelete();  // the scene takes it over, as a freshly read graph
        m_scene.SetWorld(read.world);
    }

    SoNode* Node(const char* name) { return SoNode::getByName(name); }
    void SetVec3f(const char* node, const char* field, const SbVec3f& value) {
        static_cast<SoSFVec3f*>(Node(node)->getField(field))->setValue(value);
    }
    // A point of the container's own frame, above the world (VRML's y-up coordinates).
    SbVec3f ContainerPoint(const SbVec3f& local) {
        SoSearchAction search;
        search.setNode(Node("Container"));
        search.apply(m_scene.Root());
        SoGetMatrixAction matrix{SbViewportRegion()};
        matrix.apply(search.getPath());
        SbVec3f point;
        matrix.getMatrix().multVecMatrix(local, point);
        return point;
    }
    // The scene as the trolley and the load stand: the load hanging under the trolley at x.
    void Pose(float x, float loadZ) {
        SetVec3f("Trolley", "translation", SbVec3f(x, 0, 0));
        SetVec3f("Master", "position", SbVec3f(x, 0, 100));
        SetVec3f("Chase", "position", SbVec3f(x, -200, 30));
        SetVec3f("Container", "translation", SbVec3f(x, 2, loadZ));
    }
    int Index(const char* first) {
        const QStringList names = m_scene.ViewpointDescriptions();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].startsWith(QLatin1String(first)))
                return i;
        return -1;
    }
    // The largest angle between the line of sight and a corner of the container.
    float WidestCorner() {
        const vrmlview::CoinScene::View view = m_scene.ViewpointView();
        SbVec3f ahead;
        view.orientation.multVec(SbVec3f(0, 0, -1), ahead);
        float widest = 0;
        for (float x : {-1.2f, 1.2f})
            for (float y : {-6.36f, 6.36f})
                for (float z : {-2.38f, 1.47f}) {
                    SbVec3f to = ContainerPoint(SbVec3f(x, y, z)) - view.position;
                    to.normalize();
                    widest = std::max(widest, std::acos(std::clamp(to.dot(ahead), -1.0f, 1.0f)));
                }
        return widest;
    }
    // How far the camera's right-hand axis leans out of the level (0: a level horizon).
    float Lean() {
        SbVec3f right;
        m_scene.ViewpointView().orientation.multVec(SbVec3f(1, 0, 0), right);
        return std::fabs(right.dot(SbVec3f(0, 1, 0)));
    }

    vrmlview::CoinScene m_scene;
};

struct PoseRow {
    float trolley;
    float loadZ;
};

TEST_F(CraneViews, ViewpointsThatRideWithTheTrolleyKeepTheWholeLoadInSight) {
    for (const char* name : {"Master", "Spreader", "Load"}) {
        const int index = Index(name);
        ASSERT_GE(index, 0) << name;
        ASSERT_TRUE(m_scene.Bind(index));
        // From the quay end to the sea end, at the working height and hoisted higher.
        for (const PoseRow pose :
             {PoseRow{10, 19.66f}, PoseRow{-50, 19.66f}, PoseRow{55, 19.66f}, PoseRow{10, 23.0f}}) {
            Pose(pose.trolley, pose.loadZ);
            // Inside the smaller half-angle of the view (the fieldOfView spans the smaller side).
            EXPECT_LT(WidestCorner(), m_scene.ViewpointView().fieldOfView / 2)
                << name << " at trolley " << pose.trolley << ", load z " << pose.loadZ;
        }
    }
    // The side view is close: the load fills a good part of the picture.
    ASSERT_TRUE(m_scene.Bind(Index("Load")));
    Pose(10, 19.66f);
    EXPECT_GT(WidestCorner(), m_scene.ViewpointView().fieldOfView / 6);
}

TEST_F(CraneViews, UprightTurningNeverTipsTheHorizon) {
    const float drags[][2] = {{120, 0}, {0, 80}, {-60, 45}, {200, -150}, {35, 300}, {-400, -20}};
    for (int index = 0; index < m_scene.ViewpointDescriptions().size(); ++index) {
        ASSERT_TRUE(m_scene.Bind(index));
        m_scene.SetUpright(true);
        const float startLean = Lean();
        for (const auto& d : drags) {
            m_scene.Orbit(d[0], d[1], 400);
            EXPECT_LT(Lean(), 1e-4f) << "viewpoint " << index << " after " << d[0] << "," << d[1]
                                     << " (level at the start: " << startLean << ")";
        }
        // Sideways alone turns about the vertical: the line of sight keeps its slope.
        m_scene.ResetNavigation();
        m_scene.Orbit(1, 0, 400);  // squares up a viewpoint that was not level
        SbVec3f before, after;
        m_scene.ViewpointView().orientation.multVec(SbVec3f(0, 0, -1), before);
        m_scene.Orbit(150, 0, 400);
        m_scene.ViewpointView().orientation.multVec(SbVec3f(0, 0, -1), after);
        EXPECT_NEAR(before[1], after[1], 1e-4f) << "viewpoint " << index;
        if (std::fabs(before[1]) < 0.99f) {  // a view straight down spins about its line of sight
            EXPECT_LT(before.dot(after), 0.99f) << "viewpoint " << index;
        }
    }
    // The free trackball, for comparison, does tip it.
    ASSERT_TRUE(m_scene.Bind(Index("Chase")));
    m_scene.SetUpright(false);
    for (const auto& d : drags)
        m_scene.Orbit(d[0], d[1], 400);
    EXPECT_GT(Lean(), 0.05f);
}

}  // namespace
