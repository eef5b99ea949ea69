// The per-step updates of the crane's scene nodes against a recording browser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace {

using recording::Call;
using recording::CallKind;
using recording::Columns;
using recording::ConnectedScene;

// In kStepFields the fields of one node must stay next to each other, because ExpectedStepCalls
// finds where a node begins and ends by comparing neighbours.
struct Field {
    std::string node;
    std::string field;
};

// Every field of one step, in the order the updates send them.
const std::vector<Field> kStepFields = {
    {"Container", "translation"}, {"Container", "rotation"},  {"Master", "position"},
    {"Chase", "position"},        {"Trolley", "translation"}, {"Wagon1", "translation"},
    {"Wagon2", "translation"},    {"Cable1", "scale"},        {"Cable1", "rotation"},
    {"Cable2", "scale"},          {"Cable2", "rotation"},     {"Cable3", "scale"},
    {"Cable3", "rotation"},       {"Cable4", "scale"},        {"Cable4", "rotation"},
};

std::string Describe(const Call& call) {
    // Indexed by the enum's value, so the strings must keep the order of CallKind. A node's AddRef
    // and Release have an empty name, which leaves a trailing space: "AddRef Master ".
    static const char* const kinds[] = {"LookUpNode", "LookUpEventIn", "SendValue", "AddRef",
                                        "Release"};
    return std::string(kinds[static_cast<int>(call.kind)]) + " " + call.node + " " + call.name;
}

std::vector<std::string> Describe(const std::vector<Call>& calls) {
    std::vector<std::string> lines;
    for (const Call& call : calls)
        lines.push_back(Describe(call));
    return lines;
}

// Each node is looked up once, each field looked up, sent and released, then the node released.
std::vector<std::string> ExpectedStepCalls() {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kStepFields.size(); ++i) {
        const Field& f = kStepFields[i];
        // The check for i == 0 comes first so that i - 1 is not formed from an unsigned 0. Entry 0
        // (Container translation) only opens its node, entry 1 only closes it, and entry 2 (Master
        // position) does both.
        const bool firstOfNode = i == 0 || kStepFields[i - 1].node != f.node;
        const bool lastOfNode = i + 1 == kStepFields.size() || kStepFields[i + 1].node != f.node;
        if (firstOfNode) {
            lines.push_back("LookUpNode " + f.node + " " + f.node);
            lines.push_back("AddRef " + f.node + " ");
        }
        lines.push_back("LookUpEventIn " + f.node + " " + f.field);
        lines.push_back("AddRef " + f.node + " " + f.field);
        lines.push_back("SendValue " + f.node + " " + f.field);
        lines.push_back("Release " + f.node + " " + f.field);
        if (lastOfNode)
            lines.push_back("Release " + f.node + " ");
    }
    return lines;
}

// Returns the first matching send in the log, so a test that steps twice must clear the log to see
// the second value. Empty means that nothing was sent to the field.
std::vector<float> SentValue(const ConnectedScene& scene, const std::string& node,
                             const std::string& field) {
    for (const Call& call : scene.browser.CallsOf(CallKind::kSendValue)) {
        if (call.node == node && call.name == field)
            return call.value;
    }
    return {};
}

// Counts the kinds of call that pass through TakeFailure; AddRef and Release are left out because
// they cannot fail. A call made to fail counts too, since it is logged before the check.
int RaisingCalls(const ConnectedScene& scene) {
    return static_cast<int>(scene.browser.CallsOf(CallKind::kLookUpNode).size() +
                            scene.browser.CallsOf(CallKind::kLookUpEventIn).size() +
                            scene.browser.CallsOf(CallKind::kSendValue).size());
}

// A node costs three entries (lookup, AddRef, Release) and a field four, so the step logs 10 * 3 +
// 15 * 4 = 90 lines.
TEST(SceneUpdates, OneStepLooksUpSendsAndReleasesInOrder) {
    ConnectedScene scene;
    scene.Step();
    EXPECT_EQ(Describe(scene.browser.Calls()), ExpectedStepCalls());
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kLookUpNode).size(), 10u);
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kLookUpEventIn).size(), 15u);
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kSendValue).size(), 15u);
    EXPECT_TRUE(scene.browser.AllReferencesBalanced());
    // The baseline is taken after the manager is constructed and before it connects, so this also
    // covers names left over from Initialize.
    EXPECT_EQ(com::LiveBstrCount(), scene.bstrsBefore);
}

// The names are made once, not for every lookup: the browser still reads each as a BSTR whose
// length prefix matches its text, and a step allocates none.
TEST(SceneUpdates, EveryLookupGetsAWellFormedNameAndAStepAllocatesNone) {
    ConnectedScene scene;
    for (int step = 0; step < 2; ++step) {
        scene.browser.ClearCalls();
        scene.Step();
        for (const Call& call : scene.browser.Calls()) {
            // AddRef and Release entries keep liveBstrs at its default 0, so the comparison holds
            // for them only with a baseline of 0.
            EXPECT_EQ(call.liveBstrs, scene.bstrsBefore) << Describe(call);
            if (call.kind == CallKind::kLookUpNode || call.kind == CallKind::kLookUpEventIn) {
                EXPECT_TRUE(call.nameWellFormed) << Describe(call);
            }
        }
        EXPECT_EQ(Describe(scene.browser.Calls()), ExpectedStepCalls()) << "step " << step;
    }
}

TEST(SceneUpdates, ContainerGetsPositionPlusCentreOfGravityAndTheOrientationUnchanged) {
    ConnectedScene scene;
    // This axis is not of unit length (its squares add up to 0.9909), so a normalised axis would
    // fail the rotation check.
    const math::axis_angle orientation{0.1f, -0.2f, 0.97f, 0.3f};
    // 0.1 + 0.2 in double is 0.30000000000000004, whose float differs from nothing else here;
    // the sum must be taken in double before the rounding.
    scene.manager.UpdateContainer(orientation, Columns(3, {{0.1, 1e-9, 19.0}}),
                                  Columns(3, {{0.2, 1.0, 0.5}}));
    EXPECT_EQ(
        SentValue(scene, "Container", "translation"),
        (std::vector<float>{static_cast<float>(0.1 + 0.2), static_cast<float>(1e-9 + 1.0), 19.5f}));
    EXPECT_EQ(SentValue(scene, "Container", "rotation"),
              (std::vector<float>{0.1f, -0.2f, 0.97f, 0.3f}));
}

// Viewpoints and trolley take the trolley's 10 as x, with their other coordinates fixed. The
// wagons' values are relative to the trolley: 10 does not appear in them, wagonPos 0.25 moves them
// to +0.25 and -0.25, and the shift of -0.125 goes to both unchanged.
TEST(SceneUpdates, TrolleyMovesViewpointsTrolleyAndWagons) {
    ConnectedScene scene;
    scene.manager.UpdateTrolley(10.0f, 0.25f, -0.125f);
    EXPECT_EQ(SentValue(scene, "Master", "position"), (std::vector<float>{10, 0, 100}));
    EXPECT_EQ(SentValue(scene, "Chase", "position"), (std::vector<float>{10, -200, 30}));
    EXPECT_EQ(SentValue(scene, "Trolley", "translation"), (std::vector<float>{10, 0, 0}));
    EXPECT_EQ(SentValue(scene, "Wagon1", "translation"), (std::vector<float>{0.25f, -0.125f, 0}));
    EXPECT_EQ(SentValue(scene, "Wagon2", "translation"), (std::vector<float>{-0.25f, -0.125f, 0}));
}

// The trolley stands at 3, yet zero is expected, since wagon positions are relative to it. A
// negated zero for Wagon2 would pass as well, because -0.0f equals 0.0f.
TEST(SceneUpdates, WagonsAtRestSitAtTheTrolleysOrigin) {
    ConnectedScene scene;
    scene.manager.UpdateTrolley(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(SentValue(scene, "Wagon1", "translation"), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(SentValue(scene, "Wagon2", "translation"), (std::vector<float>{0, 0, 0}));
}

// Cable 1 runs from its upper end (-0.65, -2.69, 45.5), half of a12 and a14 from the centre, to
// (-0.4, -2.675, 20.5). The horizontal offsets give the axis: x = -2.675 + 2.69 = 0.015 and y =
// -0.65 + 0.4 = -0.25. The length is sqrt(0.0625 + 0.000225 + 625) = 25.001255; less 0.75 for the
// fitting it gives the scale 24.251255. The angle is atan(0.25045 / 25) = 0.0100176. The height
// 45.5 and the 0.75 follow from the VerticalCable cases.
TEST(SceneUpdates, WorkedCableExample) {
    ConnectedScene scene;
    scene.manager.UpdateCables(scene.cabling, 0.0f, 0.0f, recording::RestingLoadPoints(), 0.0f);
    const std::vector<float> scale = SentValue(scene, "Cable1", "scale");
    const std::vector<float> rotation = SentValue(scene, "Cable1", "rotation");
    ASSERT_EQ(scale.size(), 3u);
    ASSERT_EQ(rotation.size(), 4u);
    // Exact comparison pins the rounding to float as well as the formula, so rounding at a
    // different step can fail here.
    EXPECT_EQ(scale[0], 24.2512550f);
    EXPECT_EQ(scale[1], scale[0]);
    EXPECT_EQ(scale[2], scale[0]);
    EXPECT_EQ(rotation[0], 0.015f);
    EXPECT_EQ(rotation[1], -0.25f);
    EXPECT_EQ(rotation[2], 0.0f);
    EXPECT_EQ(rotation[3], 0.0100176483f);
}

TEST(SceneUpdates, CableSquaresAndSumsAreTakenInDouble) {
    // Only each sum and each root is rounded to a float; squaring and adding in single precision
    // would send 25.0582161 and 0.0252360981 for this cable.
    ConnectedScene scene;
    math::matrixT points = recording::RestingLoadPoints();
    // Rows are x, y, z and columns the cables counted from 0, so this moves cable 2. Its upper end
    // is (0.65, -2.89, 45.5), the differences are 0.65, 0.04 and 25.8, and sqrt(666.0641) - 0.75
    // gives 25.0582177 before rounding to float.
    points(0, 1) = 0.0;
    points(1, 1) = -2.93;
    points(2, 1) = 19.7;
    scene.manager.UpdateCables(scene.cabling, 0.0f, 0.0f, points, 0.0f);
    const std::vector<float> scale = SentValue(scene, "Cable2", "scale");
    const std::vector<float> rotation = SentValue(scene, "Cable2", "rotation");
    ASSERT_EQ(scale.size(), 3u);
    ASSERT_EQ(rotation.size(), 4u);
    EXPECT_EQ(scale[0], 25.058218f);
    EXPECT_EQ(rotation[3], 0.0252361f);
}

TEST(SceneUpdates, CablesHangFromTheirWagonsUpperEnds) {
    // Every lower end straight below its upper end: a level load under wagons moved apart
    // and sideways turns no cable.
    ConnectedScene scene;
    const float trolley = 4.0f, wagon = 0.5f, shift = 0.25f;
    const double t = trolley, w = wagon, s = shift;
    // Cables 1 and 2 hang from wagon 1 at t + w, cables 3 and 4 from wagon 2 at t - w, with 0.65 =
    // 1.3 / 2 along the travel and 2.69 and 2.89 as half of 5.38 and 5.78 across. Cable 1 gets x =
    // 4 + 0.5 - 0.65 = 3.85 and y = 0.25 - 2.69 = -2.44.
    const math::matrixT below = Columns(3, {{t + w - 0.65, s - 2.69, 20.0},
                                            {t + w + 0.65, s - 2.89, 20.0},
                                            {t - w + 0.65, s + 2.89, 20.0},
                                            {t - w - 0.65, s + 2.69, 20.0}});
    scene.manager.UpdateCables(scene.cabling, trolley, wagon, below, shift);
    for (const char* cable : {"Cable1", "Cable2", "Cable3", "Cable4"}) {
        const std::vector<float> rotation = SentValue(scene, cable, "rotation");
        ASSERT_EQ(rotation.size(), 4u) << cable;
        EXPECT_EQ(rotation[0], 0.0f) << cable;
        EXPECT_EQ(rotation[1], 0.0f) << cable;
        EXPECT_EQ(rotation[3], 0.0f) << cable;
        EXPECT_EQ(SentValue(scene, cable, "scale"), (std::vector<float>{24.75f, 24.75f, 24.75f}))
            << cable;
    }
}

// The upper ends follow the cabling passed in: under the same lower ends, anchors 0.2 m further
// apart along the travel lean each wagon's cables 0.1 m outward, and a layout 0.2 m wider across
// leans them 0.1 m sideways, each cable toward its own side.
TEST(SceneUpdates, CablesHangFromTheCablingPassedIn) {
    struct Widening {
        const char* name;
        double CraneParameters::*distance;
        float dx[4];   // cable n's upper end less its lower end, along the travel
        float ndy[4];  // minus the same across (the rotation axis's x)
    };
    // Widening by 0.2 moves an anchor by half of that. With a12 at 1.5, cable 1's upper x is -0.75
    // over a lower -0.65, so dx is -0.1; with a14 at 5.58 its upper y is -2.79 over -2.69, so ndy
    // is +0.1. a14 concerns only cables 1 and 4, a23 only 2 and 3.
    const Widening widenings[] = {
        {"a12", &CraneParameters::a12, {-0.1f, 0.1f, 0.1f, -0.1f}, {0, 0, 0, 0}},
        {"a14", &CraneParameters::a14, {0, 0, 0, 0}, {0.1f, 0, 0, -0.1f}},
        {"a23", &CraneParameters::a23, {0, 0, 0, 0}, {0, 0.1f, -0.1f, 0}},
    };
    const math::matrixT below = Columns(
        3, {{-0.65, -2.69, 20.0}, {0.65, -2.89, 20.0}, {0.65, 2.89, 20.0}, {-0.65, 2.69, 20.0}});
    for (const Widening& w : widenings) {
        // A new scene for each widening, because SentValue would otherwise return the first
        // widening's value.
        ConnectedScene scene;
        CraneParameters wider = scene.cabling;
        wider.*w.distance += 0.2;
        scene.manager.UpdateCables(wider, 0.0f, 0.0f, below, 0.0f);
        const char* cables[4] = {"Cable1", "Cable2", "Cable3", "Cable4"};
        for (int c = 0; c < 4; ++c) {
            const std::vector<float> rotation = SentValue(scene, cables[c], "rotation");
            ASSERT_EQ(rotation.size(), 4u) << w.name << " " << cables[c];
            EXPECT_NEAR(rotation[0], w.ndy[c], 1e-6) << w.name << " " << cables[c];
            EXPECT_NEAR(rotation[1], w.dx[c], 1e-6) << w.name << " " << cables[c];
        }
    }
}

// expectedScale is |45.5 - lowerZ| - 0.75, the cable's length without its fitting; both constants
// follow from the cases below.
struct CableCase {
    const char* name;
    double lowerZ;  // cable 1's lower end, straight below its upper end (-0.65, -2.69)
    float expectedScale;
    float expectedAngle;
};

void PrintTo(const CableCase& c, std::ostream* os) { *os << c.name; }

class VerticalCable : public ::testing::TestWithParam<CableCase> {};

TEST_P(VerticalCable, ScaleAndAngle) {
    const CableCase& c = GetParam();
    ConnectedScene scene;
    math::matrixT points = recording::RestingLoadPoints();
    // Lower and upper end share x and y, so the axis is the zero vector and the expected angle is
    // either 0 or pi.
    points(0, 0) = -0.65;
    points(1, 0) = -2.69;
    points(2, 0) = c.lowerZ;
    scene.manager.UpdateCables(scene.cabling, 0.0f, 0.0f, points, 0.0f);
    EXPECT_EQ(SentValue(scene, "Cable1", "scale"),
              (std::vector<float>{c.expectedScale, c.expectedScale, c.expectedScale}));
    const std::vector<float> rotation = SentValue(scene, "Cable1", "rotation");
    ASSERT_EQ(rotation.size(), 4u);
    EXPECT_EQ(rotation[0], 0.0f);
    EXPECT_EQ(rotation[1], 0.0f);
    EXPECT_EQ(rotation[2], 0.0f);
    EXPECT_EQ(rotation[3], c.expectedAngle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalCable,
    ::testing::Values(CableCase{"hanging", 20.5, 24.25f, 0.0f},
                      CableCase{"above_upper_end", 50.0, 3.75f, static_cast<float>(M_PI)},
                      CableCase{"as_long_as_the_fitting", 44.75, 0.0f, 0.0f},
                      CableCase{"shorter_than_the_fitting", 45.0, -0.25f, 0.0f}),
    [](const ::testing::TestParamInfo<CableCase>& info) { return std::string(info.param.name); });

// A missing node comes back as success with a null pointer, so the manager skips it and goes on.
// Chase is still looked up, hence five lookups for four sends.
TEST(SceneUpdates, WorldWithoutChaseStillGetsTheOtherFourTrolleyValues) {
    ConnectedScene scene;
    scene.browser.OmitNode("Chase");
    scene.manager.UpdateTrolley(10.0f, 0.0f, 0.0f);
    std::vector<std::string> sent;
    for (const Call& call : scene.browser.CallsOf(CallKind::kSendValue))
        sent.push_back(call.node);
    EXPECT_EQ(sent, (std::vector<std::string>{"Master", "Trolley", "Wagon1", "Wagon2"}));
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kLookUpNode).size(), 5u);
    EXPECT_TRUE(scene.browser.AllReferencesBalanced());
}

TEST(SceneUpdates, ContainerWithoutRotationStillGetsItsTranslation) {
    ConnectedScene scene;
    scene.browser.OmitField("Container", "rotation");
    scene.Step();
    EXPECT_EQ(SentValue(scene, "Container", "translation"), (std::vector<float>{1, 2, 19.5f}));
    EXPECT_TRUE(SentValue(scene, "Container", "rotation").empty());
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kSendValue).size(), 14u);
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kLookUpEventIn).size(), 15u);
    EXPECT_TRUE(scene.browser.AllReferencesBalanced());
}

// Without the node its two fields are neither looked up nor sent, so both counts fall from 15 to
// 13. Cable4's value shows that the cable after it is still updated.
TEST(SceneUpdates, MissingCableNodeSkipsBothOfItsFields) {
    ConnectedScene scene;
    scene.browser.OmitNode("Cable3");
    scene.Step();
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kSendValue).size(), 13u);
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kLookUpEventIn).size(), 13u);
    EXPECT_TRUE(SentValue(scene, "Cable3", "scale").empty());
    EXPECT_FALSE(SentValue(scene, "Cable4", "scale").empty());
}

// An unconnected manager has no browser to send to; its updates return before they read
// anything, so arguments too small to read (a 1 x 1 matrix has no row 1) raise nothing.
TEST(SceneUpdates, BeforeConnectingTheUpdatesReadAndSendNothing) {
    CEAISampleManager manager;
    ASSERT_FALSE(manager.IsConnected());
    const long bstrs = com::LiveBstrCount();
    const math::axis_angle orientation{0, 0, 1, 0};
    EXPECT_NO_THROW(manager.UpdateContainer(orientation, math::matrixT(1, 1), math::matrixT(1, 1)));
    EXPECT_NO_THROW(manager.UpdateTrolley(10.0f, 0.0f, 0.0f));
    EXPECT_NO_THROW(
        manager.UpdateCables(recording::TestCabling(), 10.0f, 0.0f, math::matrixT(1, 1), 0.0f));
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_EQ(com::LiveBstrCount(), bstrs);
}

// A failed GetBrowser leaves the manager unconnected, whatever the control left in the
// out-pointer: a control that fails but hands its browser out anyway is not sent to.
TEST(SceneUpdates, AfterAFailedConnectionNothingIsSent) {
    using Result = recording::RecordingControl::BrowserResult;
    for (const Result result : {Result::kFail, Result::kFailHandingOut}) {
        ConnectedScene scene;  // connected; a second manager fails at the browser step
        scene.control.browserResult = result;
        // Taken after the first manager has connected, so it includes whatever that manager holds.
        // For kFailHandingOut the control adds no reference, and a release by the failed manager
        // would drop the count below this value.
        const long references = scene.browser.refCount;
        CEAISampleManager failed;
        ASSERT_FALSE(failed.Initialize(&scene.site, nullptr));
        EXPECT_FALSE(failed.IsConnected());
        failed.UpdateTrolley(10.0f, 0.0f, 0.0f);
        failed.UpdateCables(scene.cabling, 10.0f, 0.0f, recording::RestingLoadPoints(), 0.0f);
        EXPECT_TRUE(scene.browser.Calls().empty());
        EXPECT_EQ(scene.browser.refCount, references);
    }
}

// iid is the interface whose method fails: the browser's for a node lookup, the node's for a field
// lookup, the eventIn's for a send.
struct FailureCase {
    const char* name;
    int callNumber;  // among the step's 40 lookups and sends
    const com::IID* iid;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SceneFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SceneFailure, RaisesWithTheFailingInterfaceAndStops) {
    const FailureCase& c = GetParam();
    ConnectedScene scene;
    // The top bit marks an HRESULT as failed. The value differs from E_FAIL, so the check shows
    // that the status itself is passed on.
    const com::HRESULT status = static_cast<com::HRESULT>(0x80040123u);
    scene.browser.FailCall(c.callNumber, status);
    try {
        scene.Step();
        FAIL() << "no error raised";
    } catch (const com::com_error& error) {
        EXPECT_EQ(error.Error(), status);
        EXPECT_EQ(com::ToString(error.Interface()), com::ToString(*c.iid));
    }
    // The failing call is logged before it fails and no other may follow: with callNumber 9 the
    // log holds 10 lookups and sends, numbers 0 to 9.
    EXPECT_EQ(RaisingCalls(scene), c.callNumber + 1);
    EXPECT_TRUE(scene.browser.AllReferencesBalanced());
    EXPECT_EQ(com::LiveBstrCount(), scene.bstrsBefore);
}

// Call numbers: Container 0-4, Master 5-7, Chase 8-10, Trolley 11-13, Wagon1 14-16,
// Wagon2 17-19, Cable1 20-24, Cable2 25-29, Cable3 30-34, Cable4 35-39.
INSTANTIATE_TEST_SUITE_P(
    Calls, SceneFailure,
    ::testing::Values(
        FailureCase{"container_lookup", 0, &vrml::IID_IVrmlExBrowser},
        FailureCase{"container_translation_lookup", 1, &vrml::IID_IVrmlExNode},
        FailureCase{"container_translation_send", 2, &vrml::IID_IVrmlExEventInSFVec3f},
        FailureCase{"container_rotation_lookup", 3, &vrml::IID_IVrmlExNode},
        FailureCase{"container_rotation_send", 4, &vrml::IID_IVrmlExEventInSFRotation},
        FailureCase{"chase_position_lookup", 9, &vrml::IID_IVrmlExNode},
        FailureCase{"wagon2_lookup", 17, &vrml::IID_IVrmlExBrowser},
        FailureCase{"cable2_rotation_send", 29, &vrml::IID_IVrmlExEventInSFRotation},
        FailureCase{"cable4_scale_send", 37, &vrml::IID_IVrmlExEventInSFVec3f},
        FailureCase{"cable4_rotation_send", 39, &vrml::IID_IVrmlExEventInSFRotation}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(SceneUpdates, TooFewLoadPointColumnsRaiseBeforeThatCableIsSent) {
    ConnectedScene scene;
    // Cables 1 and 2 have columns and send two values each; reading column 2 for cable 3 raises
    // before its node is looked up.
    const math::matrixT twoCables = Columns(3, {{-0.4, -2.675, 20.5}, {0.4, -2.775, 20.5}});
    EXPECT_THROW(scene.manager.UpdateCables(scene.cabling, 0.0f, 0.0f, twoCables, 0.0f),
                 math::matrix_error);
    std::vector<std::string> nodes;
    for (const Call& call : scene.browser.CallsOf(CallKind::kLookUpNode))
        nodes.push_back(call.node);
    EXPECT_EQ(nodes, (std::vector<std::string>{"Cable1", "Cable2"}));
    EXPECT_EQ(scene.browser.CallsOf(CallKind::kSendValue).size(), 4u);
}

// A 2 x 4 matrix has the columns but no z row, so already cable 1 raises, before its lookup.
TEST(SceneUpdates, TooFewLoadPointRowsRaiseBeforeAnythingIsSent) {
    ConnectedScene scene;
    EXPECT_THROW(scene.manager.UpdateCables(scene.cabling, 0.0f, 0.0f, math::matrixT(2, 4), 0.0f),
                 math::matrix_error);
    EXPECT_TRUE(scene.browser.Calls().empty());
}

TEST(SceneUpdates, ShortContainerVectorsRaiseBeforeTheLookup) {
    const math::axis_angle orientation{0, 0, 1, 0};
    // The first pass shortens the position, the second the centre of gravity. Both must be read in
    // full before the lookup, or one of the passes would leave an entry in the log.
    for (int shortOne = 0; shortOne < 2; ++shortOne) {
        ConnectedScene scene;
        const math::matrixT full = Columns(3, {{1, 2, 3}});
        const math::matrixT brief = Columns(2, {{1, 2}});
        EXPECT_THROW(scene.manager.UpdateContainer(orientation, shortOne == 0 ? brief : full,
                                                   shortOne == 0 ? full : brief),
                     math::matrix_error);
        EXPECT_TRUE(scene.browser.Calls().empty());
    }
}

}  // namespace
