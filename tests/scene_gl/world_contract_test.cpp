// The crane world res/hbx.wrl against the scene link's contract, through the browser widget's
// interfaces, and the scene manager driving the widget.
#include <cmath>

#include <gtest/gtest.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include "math/matrix.h"
#include "math/rotation.h"
#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/scene_manager.h"

namespace {

// Checks the crane world's nodes and fields from two sides: through the browser's COM interfaces,
// and by reading the Coin nodes behind them. The table names the fields; one test looks up every
// entry with its type, another sends a value to each and reads it back. The remaining tests let
// the scene manager drive the widget and compare the resulting fields, or the cables' end points
// in the crane's frame, with numbers worked out here. The widget is never shown, since results are
// read from the scene graph and not from pixels.
struct ContractField {
    const char* node;
    const char* field;
    const com::IID* eventIn;
};

// Position, translation and scale take three floats, rotation takes four. The send test treats
// every entry that is not a rotation as a three-float vector, so a field of a third type needs a
// change there too.
const ContractField kContract[] = {
    {"Master", "position", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Chase", "position", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Trolley", "translation", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Wagon1", "translation", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Wagon2", "translation", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Container", "translation", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Container", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
    {"Cable1", "scale", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Cable1", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
    {"Cable2", "scale", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Cable2", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
    {"Cable3", "scale", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Cable3", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
    {"Cable4", "scale", &vrml::IID_IVrmlExEventInSFVec3f},
    {"Cable4", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
};

// Loads the world afresh for each test, so values sent by one test do not reach the next.
class CraneWorld : public testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = vrmlview::LiveEaiObjects();
        m_widget = std::make_unique<VrmlBrowserWidget>();
        ASSERT_TRUE(m_widget->LoadWorld(HARBEX_WORLD_FILE))
            << m_widget->FailureText().toStdString();
        // GetBrowser hands over a reference, which TearDown gives back.
        m_browser = m_widget->GetBrowser();
    }
    // The order matters: the test's browser reference and then the widget must go before the count
    // is compared.
    void TearDown() override {
        m_browser->Release();
        m_widget.reset();
        EXPECT_EQ(vrmlview::LiveEaiObjects(), m_liveBefore) << "a reference was not given back";
    }

    // Null when the world has no such name. The COM reference ends with this function, so the
    // returned node is borrowed and lives as long as the world keeps it.
    SoNode* CoinNode(const char* name) {
        com::ComPtr<vrml::IVrmlExNode> node;
        m_browser->LookUpNode(com::Bstr(name).get(), node.out());
        return node ? static_cast<vrmlview::EaiNode*>(node.get())->CoinNode() : nullptr;
    }
    // The cast is unchecked: the node must exist and the field must be an SFVec3f, as the contract
    // table says.
    SbVec3f Vec3f(const char* node, const char* field) {
        return static_cast<SoSFVec3f*>(CoinNode(node)->getField(field))->getValue();
    }
    // As with Vec3f, the caller answers for the name and type; the field must be an SFRotation.
    SbRotation Rotation(const char* node, const char* field) {
        return static_cast<SoSFRotation*>(CoinNode(node)->getField(field))->getValue();
    }
    // A point of a node's local frame in the crane's z-up frame (the world's root turns z-up
    // into VRML's y-up: (x, y, z) -> (x, z, -y)).
    SbVec3f CraneFramePoint(const char* node, const SbVec3f& local) {
        // Finds the path from the world's root to this very node. The path is needed because a
        // node does not know its parents' transforms.
        SoSearchAction search;
        search.setNode(CoinNode(node));
        search.apply(static_cast<vrmlview::EaiBrowser*>(m_browser)->WorldRoot());
        // Braces keep this from being read as the declaration of a function.
        SoGetMatrixAction matrix{SbViewportRegion()};
        // Applied to the path, the action gathers the transforms from the root down.
        matrix.apply(search.getPath());
        SbVec3f vrml;
        matrix.getMatrix().multVecMatrix(local, vrml);
        // Undoes the root's turn: crane (10, 2, 20) is (10, 20, -2) in VRML, and (x, -z, y) of
        // that is (10, 2, 20) again.
        return SbVec3f(vrml[0], -vrml[2], vrml[1]);
    }

    long m_liveBefore = 0;
    std::unique_ptr<VrmlBrowserWidget> m_widget;
    vrml::IVrmlExBrowser* m_browser = nullptr;
};

TEST_F(CraneWorld, EveryNodeAndFieldOfTheContractIsThere) {
    for (const ContractField& c : kContract) {
        com::ComPtr<vrml::IVrmlExNode> node;
        ASSERT_EQ(m_browser->LookUpNode(com::Bstr(c.node).get(), node.out()), com::S_OK);
        // The result code alone does not show that the node exists, so the pointer is tested too.
        ASSERT_TRUE(node) << c.node;
        com::ComPtr<vrml::IVrmlExEventIn> eventIn;
        ASSERT_EQ(node->LookUpEventIn(com::Bstr(c.field).get(), eventIn.out()), com::S_OK);
        ASSERT_TRUE(eventIn) << c.node << "." << c.field;
        void* typed = nullptr;
        // The event object answers to the interface of its own value type, so this also checks the
        // field's type.
        EXPECT_EQ(eventIn->QueryInterface(*c.eventIn, &typed), com::S_OK)
            << c.node << "." << c.field << " has another type";
        // QueryInterface added a reference to the same object. It is released through eventIn
        // because typed is a void pointer; the ComPtr keeps its own reference.
        if (typed)
            eventIn->Release();
    }
}

}  // namespace

namespace {

TEST_F(CraneWorld, ValuesSentThroughTheBrowserArriveInTheWorld) {
    // These numbers are exact in binary, so the vectors can be compared with ==. Rotations are
    // stored as quaternions and need a tolerance.
    const float vec3[3] = {12.5f, -3.25f, 7.0f};
    // Axis x, y, z and then the angle in radians: half a radian about z.
    const float rotation[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    for (const ContractField& c : kContract) {
        com::ComPtr<vrml::IVrmlExNode> node;
        m_browser->LookUpNode(com::Bstr(c.node).get(), node.out());
        com::ComPtr<vrml::IVrmlExEventIn> eventIn;
        node->LookUpEventIn(com::Bstr(c.field).get(), eventIn.out());
        const bool isRotation = c.eventIn == &vrml::IID_IVrmlExEventInSFRotation;
        // The field is read straight after this, with no event loop between, so a send must change
        // the world before it returns.
        EXPECT_EQ(eventIn->SendValue(isRotation ? rotation : vec3), com::S_OK);
        if (isRotation)
            EXPECT_TRUE(
                Rotation(c.node, c.field).equals(SbRotation(SbVec3f(0, 0, 1), 0.5f), 1e-6f));
        else
            EXPECT_EQ(Vec3f(c.node, c.field), SbVec3f(12.5f, -3.25f, 7.0f)) << c.node;
    }
}

// The scene manager takes points as 3 x 1 matrices.
math::matrixT Column(double x, double y, double z) {
    math::matrixT m(3, 1);
    m(0, 0) = x;
    m(1, 0) = y;
    m(2, 0) = z;
    return m;
}

TEST_F(CraneWorld, SceneManagerDrivesTheWidget) {
    ASSERT_TRUE(theSceneManager.Initialize(m_widget.get(), HARBEX_WORLD_FILE));
    // The manager keeps the browser's reference for the rest of the process.
    ++m_liveBefore;

    // The wagons lie relative to the trolley, one at +0.5 and the other at -0.5 along x, both
    // shifted by 0.25 in y. The two viewpoints follow the trolley in x and keep their other
    // coordinates.
    theSceneManager.UpdateTrolley(10.0f, 0.5f, 0.25f);
    EXPECT_EQ(Vec3f("Master", "position"), SbVec3f(10, 0, 100));
    EXPECT_EQ(Vec3f("Chase", "position"), SbVec3f(10, -200, 30));
    EXPECT_EQ(Vec3f("Trolley", "translation"), SbVec3f(10, 0, 0));
    EXPECT_EQ(Vec3f("Wagon1", "translation"), SbVec3f(0.5f, 0.25f, 0));
    EXPECT_EQ(Vec3f("Wagon2", "translation"), SbVec3f(-0.5f, 0.25f, 0));

    const math::axis_angle skew{0.0f, 0.0f, 1.0f, 0.0872665f};
    // The last column is an offset added to the position: 19.16350625 + 0.5 = 19.66350625 in z.
    // The skew is 5 degrees about z and leaves that offset as it is.
    theSceneManager.UpdateContainer(skew, Column(10, 2, 19.16350625), Column(0, 0, 0.5));
    EXPECT_EQ(Vec3f("Container", "translation"), SbVec3f(10, 2, static_cast<float>(19.66350625)));
    EXPECT_TRUE(
        Rotation("Container", "rotation").equals(SbRotation(SbVec3f(0, 0, 1), 0.0872665f), 1e-6f));

    // The worked cable example: all at 0, the lower end of cable 1 at (-0.4, -2.675, 20.5).
    math::matrixT loadPoints(3, 4);
    for (std::uint32_t c = 0; c < 4; ++c)
        loadPoints(2, c) = 20.5;
    loadPoints(0, 0) = -0.4;
    loadPoints(1, 0) = -2.675;
    theSceneManager.UpdateCables(DefaultCraneParameters(), 0.0f, 0.0f, loadPoints, 0.0f);
    // The full cable is the length of d below, sqrt(0.25² + 0.015² + 25²) = 25.00126; less the
    // 0.75 m left for the sheave block, that is 24.25126.
    EXPECT_NEAR(Vec3f("Cable1", "scale")[0], 24.25126f, 1e-4);
    // Its rotation turns +z onto the cable, d = (-0.25, -0.015, 25).
    SbVec3f turned;
    Rotation("Cable1", "rotation").multVec(SbVec3f(0, 0, 1), turned);
    SbVec3f d(-0.25f, -0.015f, 25.0f);
    // The turned z axis has length 1, so d must have it too before they are compared.
    d.normalize();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turned[i], d[i], 1e-6) << i;
}

// Where the drawn cables run at a pose: from the upper anchor down to 0.75 m short of the
// lower end (the sheave block fills the rest).
class CableLayout : public CraneWorld, public testing::WithParamInterface<float> {};

TEST_P(CableLayout, DrawnCablesRunFromTheAnchorsToTheLoad) {
    // Each test has a new widget, so the manager must be pointed at it again.
    ASSERT_TRUE(theSceneManager.Initialize(m_widget.get(), HARBEX_WORLD_FILE));
    ++m_liveBefore;
    const float trolleyPos = 10.0f, wagonPos = GetParam(), wagonShift = 0.3f;
    // The initial load: at (10, 2, 19.16350625) with its centre of gravity 0.5 above, skewed 5
    // degrees; attachment points 0.72 above the centre of gravity.
    const double skew = 0.0872664626;
    // In the load's own frame, x and y from its centre, in the order of cables 1 to 4.
    const double attach[4][2] = {{-0.4, -2.675}, {0.4, -2.775}, {0.4, 2.775}, {-0.4, 2.675}};
    math::matrixT loadPoints(3, 4);
    // Turns the attachment points by the skew and moves them to the load. Cable 1: x = 10 - 0.398
    // + 0.233 = 9.835, y = 2 - 0.035 - 2.665 = -0.700, z = 20.384.
    for (std::uint32_t c = 0; c < 4; ++c) {
        loadPoints(0, c) = 10 + std::cos(skew) * attach[c][0] - std::sin(skew) * attach[c][1];
        loadPoints(1, c) = 2 + std::sin(skew) * attach[c][0] + std::cos(skew) * attach[c][1];
        loadPoints(2, c) = 19.66350625 + 0.72;
    }
    // Both calls must get the same pose, or the anchors computed below would not match the drawn
    // ones.
    theSceneManager.UpdateTrolley(trolleyPos, wagonPos, wagonShift);
    const CraneParameters p = DefaultCraneParameters();
    theSceneManager.UpdateCables(p, trolleyPos, wagonPos, loadPoints, wagonShift);

    // Cables 1 and 2 go with the wagon at +wagonPos, 3 and 4 with the one at -wagonPos. At 0.6 the
    // wagons' centres are x = 10.6 and 9.4.
    const double upper[4][2] = {{trolleyPos + wagonPos - 0.5 * p.a12, wagonShift - 0.5 * p.a14},
                                {trolleyPos + wagonPos + 0.5 * p.a12, wagonShift - 0.5 * p.a23},
                                {trolleyPos - wagonPos + 0.5 * p.a12, wagonShift + 0.5 * p.a23},
                                {trolleyPos - wagonPos - 0.5 * p.a12, wagonShift + 0.5 * p.a14}};
    const char* names[4] = {"Cable1", "Cable2", "Cable3", "Cable4"};
    for (std::uint32_t c = 0; c < 4; ++c) {
        // The origin of a cable's local frame is its upper anchor.
        const SbVec3f top = CraneFramePoint(names[c], SbVec3f(0, 0, 0));
        EXPECT_NEAR(top[0], upper[c][0], 1e-3) << names[c];
        EXPECT_NEAR(top[1], upper[c][1], 1e-3) << names[c];
        EXPECT_NEAR(top[2], kAnchorHeight, 1e-3) << names[c];

        const SbVec3f lower(static_cast<float>(loadPoints(0, c)),
                            static_cast<float>(loadPoints(1, c)),
                            static_cast<float>(loadPoints(2, c)));
        // Points up the cable, from the load to the anchor, so adding 0.75 of it to the lower
        // point gives the drawn end.
        SbVec3f along = SbVec3f(static_cast<float>(upper[c][0]), static_cast<float>(upper[c][1]),
                                static_cast<float>(kAnchorHeight)) -
                        lower;
        along.normalize();
        const SbVec3f expectedEnd = lower + along * 0.75f;
        // A cable is drawn one unit long down its local z axis and stretched by its scale, so (0,
        // 0, -1) is its lower end.
        const SbVec3f end = CraneFramePoint(names[c], SbVec3f(0, 0, -1));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(end[i], expectedEnd[i], 2e-3) << names[c] << " axis " << i;
    }
}

// Wagons together, apart, and with their sides exchanged: at -0.4 the first lies at x = 9.6 and
// the second at 10.4.
INSTANTIATE_TEST_SUITE_P(WagonOffsets, CableLayout, testing::Values(0.0f, 0.6f, -0.4f));

}  // namespace
