// The external authoring objects over a small world read with Coin: lookups, sends, eventOuts,
// rotations from axes of any length, and every reference given back.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <Inventor/SbRotation.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include "gl_test_support.h"
#include "scene/browser/coin_scene.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/world_reader.h"
#include "scene/scene_manager.h"

namespace {

// Checks the external authoring objects end to end. A short VRML text is read into a Coin graph, a
// WorldLink holds that graph, and an EaiBrowser looks nodes up in it. Tests go from browser to
// node to eventIn or eventOut through the COM-style interfaces, then look at the Coin fields
// directly to see what arrived. The link's changed callback counts redraw requests, and the
// fixture compares the number of live objects before and after each test, so a forgotten Release
// fails the test that caused it.
const char* const kSmallWorld = R"(#VRML V2.0 utf8
DEF Master Viewpoint { position 0 0 100 description "Top" }
DEF Box Transform {
  translation 1 2 3
  children [
    DEF Inner Transform { rotation 0 1 0 0.5 }
    Shape { geometry Box { } }
  ]
}
DEF Light DirectionalLight { intensity 0.5 }
)";

// Goes through a temporary file because ReadWorld takes a file name. Closing the file first
// flushes the text to disk, and the file is removed only on return, after the read. On failure the
// result is null and error holds the reader's text.
SoNode* ReadText(const char* text, QString* error) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(text);
    file.close();
    vrmlview::WorldRead read = vrmlview::ReadWorld(file.fileName());
    *error = read.error;
    // Drops the reader's reference without deleting the graph when the count reaches zero, which a
    // plain unref would do.
    if (read.world)
        read.world->unrefNoDelete();  // the caller takes it over, as a freshly read graph
    return read.world;
}

// Has the signature of a Coin error callback; the user data must point to an int that outlives the
// time the handler is installed.
void CountDebugMessages(const SoError*, void* count) { ++*static_cast<int*>(count); }

class EaiObjects : public testing::Test {
protected:
    void SetUp() override {
        // Counted before the browser exists, so that TearDown can expect exactly this number
        // again.
        m_liveBefore = vrmlview::LiveEaiObjects();
        QString error;
        SoNode* world = ReadText(kSmallWorld, &error);
        ASSERT_NE(world, nullptr) << error.toStdString();
        m_link = std::make_shared<vrmlview::WorldLink>();
        m_link->SetRoot(world);
        m_link->changed = [this] { ++m_redraws; };
        // Starts with one reference, which belongs to the fixture and is given back in TearDown.
        m_browser = new vrmlview::EaiBrowser(m_link);
    }
    // Browser and link must go before the count is compared. The tests' own ComPtrs are locals, so
    // they have already released theirs.
    void TearDown() override {
        m_browser->Release();
        m_link.reset();
        EXPECT_EQ(vrmlview::LiveEaiObjects(), m_liveBefore) << "a reference was not given back";
    }

    // The node's eventIn, or null; the node is released at once.
    vrml::IVrmlExEventIn* EventIn(const char* node, const char* field) {
        com::ComPtr<vrml::IVrmlExNode> found;
        EXPECT_EQ(m_browser->LookUpNode(com::Bstr(node).get(), found.out()), com::S_OK);
        if (!found)
            return nullptr;
        // Returned with the reference that LookUpEventIn gave out, so the caller has to own it;
        // the tests wrap it in a ComPtr at once. A field without an eventIn still reports S_OK,
        // and only the null pointer tells.
        vrml::IVrmlExEventIn* eventIn = nullptr;
        EXPECT_EQ(found->LookUpEventIn(com::Bstr(field).get(), &eventIn), com::S_OK);
        return eventIn;
    }

    // Reaches past the interfaces to the Coin field itself. The node must exist, and the returned
    // pointer stays good only while the world holds that node, since the wrapper is released on
    // return.
    SoField* CoinField(const char* node, const char* field) {
        com::ComPtr<vrml::IVrmlExNode> found;
        m_browser->LookUpNode(com::Bstr(node).get(), found.out());
        return static_cast<vrmlview::EaiNode*>(found.get())->CoinNode()->getField(field);
    }

    long m_liveBefore = 0;
    int m_redraws = 0;
    std::shared_ptr<vrmlview::WorldLink> m_link;
    vrmlview::EaiBrowser* m_browser = nullptr;
};

TEST_F(EaiObjects, NodesAreFoundByTheirExactDefName) {
    for (const char* name : {"Master", "Box", "Inner", "Light"}) {
        com::ComPtr<vrml::IVrmlExNode> node;
        EXPECT_EQ(m_browser->LookUpNode(com::Bstr(name).get(), node.out()), com::S_OK);
        EXPECT_TRUE(node) << name;
    }
    // A miss is not an error: the call reports S_OK and leaves the pointer null. "box" differs
    // from a DEF name in case only, and "Shape" is a node type that the world uses without a DEF.
    for (const char* name : {"box", "Missing", "", "Shape"}) {
        com::ComPtr<vrml::IVrmlExNode> node;
        EXPECT_EQ(m_browser->LookUpNode(com::Bstr(name).get(), node.out()), com::S_OK);
        EXPECT_FALSE(node) << name;
    }
}

struct FieldCase {
    const char* node;
    const char* field;
    const com::IID* eventInIid;  // null: no eventIn is handed out
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is named like
// "Box.translation" instead of being dumped as bytes.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.node << "." << c.field; }

// Combines the fixture, which builds a new world for each row, with the table's parameter.
class EaiFields : public EaiObjects, public testing::WithParamInterface<FieldCase> {};

TEST_P(EaiFields, EventInsOfSendableFieldsOnly) {
    const FieldCase& c = GetParam();
    com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn(c.node, c.field));
    if (!c.eventInIid) {
        EXPECT_FALSE(eventIn);
        return;
    }
    ASSERT_TRUE(eventIn);
    void* typed = nullptr;
    EXPECT_EQ(eventIn->QueryInterface(*c.eventInIid, &typed), com::S_OK);
    EXPECT_EQ(typed, static_cast<void*>(eventIn.get()));
    // QueryInterface added a reference that only the raw pointer stands for, so it is given back
    // by hand. Calling through eventIn is right because both pointers name the same object.
    eventIn->Release();
}

// An exposed field answers to its plain name and to the set_ form. The null rows cover wrong case,
// an unknown name, and fields that exist but have another type or direction.
INSTANTIATE_TEST_SUITE_P(
    Fields, EaiFields,
    testing::Values(FieldCase{"Box", "translation", &vrml::IID_IVrmlExEventInSFVec3f},
                    FieldCase{"Box", "set_translation", &vrml::IID_IVrmlExEventInSFVec3f},
                    FieldCase{"Box", "scale", &vrml::IID_IVrmlExEventInSFVec3f},
                    FieldCase{"Box", "rotation", &vrml::IID_IVrmlExEventInSFRotation},
                    FieldCase{"Master", "position", &vrml::IID_IVrmlExEventInSFVec3f},
                    FieldCase{"Master", "orientation", &vrml::IID_IVrmlExEventInSFRotation},
                    FieldCase{"Box", "Translation", nullptr}, FieldCase{"Box", "nothing", nullptr},
                    FieldCase{"Box", "children", nullptr},       // not SFVec3f / SFRotation
                    FieldCase{"Light", "intensity", nullptr},    // SFFloat
                    FieldCase{"Master", "bindTime", nullptr}));  // an eventOut

TEST_F(EaiObjects, SentValuesArriveInTheCoinFieldsAndAskForARedraw) {
    const float translation[3] = {10.0f, -2.5f, 45.5f};
    const float rotation[4] = {0.015f, -0.25f, 0.0f, 0.0100176f};
    {
        com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn("Box", "translation"));
        EXPECT_EQ(eventIn->SendValue(translation), com::S_OK);
    }
    {
        com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn("Box", "rotation"));
        EXPECT_EQ(eventIn->SendValue(rotation), com::S_OK);
    }
    EXPECT_EQ(m_redraws, 2);

    EXPECT_EQ(static_cast<SoSFVec3f*>(CoinField("Box", "translation"))->getValue(),
              SbVec3f(10.0f, -2.5f, 45.5f));
    // The axis comes as it is (not of unit length); the field turns +z onto the cable of the
    // worked example, d = (-0.25, -0.015, 25).
    SbVec3f turned;
    // Turning +z about an axis (x, y, 0) tips it towards (y, -x). Here (0.015, -0.25) gives
    // (-0.25, -0.015), the sideways part of d. The angle is atan(0.25045 / 25) = 0.0100176, where
    // 0.25045 is the length of that part.
    static_cast<SoSFRotation*>(CoinField("Box", "rotation"))
        ->getValue()
        .multVec(SbVec3f(0, 0, 1), turned);
    const float length = std::sqrt(0.25f * 0.25f + 0.015f * 0.015f + 25.0f * 25.0f);
    EXPECT_NEAR(turned[0], -0.25f / length, 1e-6);
    EXPECT_NEAR(turned[1], -0.015f / length, 1e-6);
    EXPECT_NEAR(turned[2], 25.0f / length, 1e-6);
}

// One row of the repeat test. The array has room for a rotation's four numbers; the
// three-component fields leave the last at 0.
struct RepeatedSend {
    const char* node;
    const char* field;
    float value[4];
};

void PrintTo(const RepeatedSend& c, std::ostream* out) { *out << c.node << "." << c.field; }

class EaiRepeatedSends : public EaiObjects, public testing::WithParamInterface<RepeatedSend> {};

// A send of the value the field already has leaves the node (and so Coin's caches above it)
// untouched and asks for no frame; a different value is taken as before.
TEST_P(EaiRepeatedSends, LeaveTheNodeUntouched) {
    const RepeatedSend& c = GetParam();
    com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn(c.node, c.field));
    ASSERT_TRUE(eventIn);
    // Held until the end of the test, so that the Coin node read from it below stays valid.
    com::ComPtr<vrml::IVrmlExNode> found;
    m_browser->LookUpNode(com::Bstr(c.node).get(), found.out());
    SoNode* node = static_cast<vrmlview::EaiNode*>(found.get())->CoinNode();

    // May or may not change the field, since one row sends what the world file already says. The
    // baselines are therefore taken after it, not before.
    EXPECT_EQ(eventIn->SendValue(c.value), com::S_OK);
    // Coin gives a node a new id whenever it is notified of a change, and its caches compare these
    // ids, so an equal id means nothing above has to be rebuilt.
    const SbUniqueId touched = node->getNodeId();
    const int redraws = m_redraws;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(eventIn->SendValue(c.value), com::S_OK);
    EXPECT_EQ(node->getNodeId(), touched);
    EXPECT_EQ(m_redraws, redraws);

    float other[4];
    std::copy(std::begin(c.value), std::end(c.value), other);
    other[0] += 0.5f;  // and for a rotation a turn about a real axis
    // Both changes are needed for the all-zero rotation: an angle without an axis, or an axis
    // without an angle, would still be the identity. Together they make 0.5 rad about x.
    other[3] += 0.5f;
    EXPECT_EQ(eventIn->SendValue(other), com::S_OK);
    EXPECT_NE(node->getNodeId(), touched);
    EXPECT_EQ(m_redraws, redraws + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, EaiRepeatedSends,
    testing::Values(RepeatedSend{"Box", "translation", {10.0f, -2.5f, 45.5f, 0.0f}},
                    RepeatedSend{"Box", "translation", {1.0f, 2.0f, 3.0f, 0.0f}},  // as read
                    RepeatedSend{"Inner", "rotation", {0.015f, -0.25f, 0.0f, 0.0100176f}},
                    RepeatedSend{"Inner", "rotation", {0.0f, 0.0f, 0.0f, 0.0f}},  // identity
                    RepeatedSend{"Master", "position", {10.0f, 0.0f, 100.0f, 0.0f}}));

TEST_F(EaiObjects, NullValuePointerIsRefused) {
    com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn("Box", "translation"));
    EXPECT_EQ(eventIn->SendValue(nullptr), com::E_FAIL);
    // The refusal comes before any change is announced.
    EXPECT_EQ(m_redraws, 0);
}

TEST_F(EaiObjects, ZeroLengthAxisGivesTheIdentityAndPrintsNothing) {
    int coinMessages = 0;
    // The handler is global to the process, so the old one and its data are kept and put back
    // below, or later tests would write to a dead local.
    SoErrorCB* const previous = SoDebugError::getHandlerCallback();
    void* const previousData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(CountDebugMessages, &coinMessages);

    const float vertical[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // a cable hanging straight down
    // Half a turn with no axis to turn about: the angle must be ignored.
    const float upsideDown[4] = {-0.0f, 0.0f, 0.0f, 3.14159265f};
    // Needed besides the counter: the handler sees only what Coin posts as debug errors, while
    // this catches text written straight to the stream.
    gltest::StderrCapture console;
    for (const float* value : {vertical, upsideDown}) {
        com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn("Box", "rotation"));
        EXPECT_EQ(eventIn->SendValue(value), com::S_OK);
        const SbRotation held =
            static_cast<SoSFRotation*>(CoinField("Box", "rotation"))->getValue();
        EXPECT_TRUE(held.equals(SbRotation::identity(), 1e-7f));
    }
    const std::string printed = console.Stop();
    SoDebugError::setHandlerCallback(previous, previousData);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(coinMessages, 0);
}

// Input is axis x, y, z and then the angle in radians; the expected quaternion has its scalar part
// last, so the identity is 0 0 0 1.
struct RotationCase {
    float value[4];
    float quaternion[4];
};

void PrintTo(const RotationCase& c, std::ostream* out) {
    *out << c.value[0] << " " << c.value[1] << " " << c.value[2] << " " << c.value[3];
}

class RotationFromAxis : public testing::TestWithParam<RotationCase> {};

TEST_P(RotationFromAxis, AxisOfAnyLength) {
    const RotationCase& c = GetParam();
    float q[4];
    vrmlview::RotationQuaternion(c.value, q);
    // Compares number by number, so the sign counts too, although q and -q are the same rotation.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], c.quaternion[i], 1e-6) << i;
}

// Sine and cosine of 45 degrees, half of the quarter turn in the second row.
const float kHalf = static_cast<float>(std::sqrt(0.5));
// The axis of length 2 must be scaled to 1. For 1e-30 the square, 1e-60, underflows to zero in
// float, yet the axis must still count as real. A zero axis, a NaN component or an infinite angle
// gives the identity.
INSTANTIATE_TEST_SUITE_P(
    Axes, RotationFromAxis,
    testing::Values(RotationCase{{0, 0, 1, 0}, {0, 0, 0, 1}},
                    RotationCase{{0, 0, 2, static_cast<float>(M_PI / 2)}, {0, 0, kHalf, kHalf}},
                    RotationCase{{1e-30f, 0, 0, static_cast<float>(M_PI)}, {1, 0, 0, 0}},
                    RotationCase{{0, 0, 0, 1.5f}, {0, 0, 0, 1}},
                    RotationCase{{NAN, 0, 0, 1.5f}, {0, 0, 0, 1}},
                    RotationCase{{0, 1, 0, INFINITY}, {0, 0, 0, 1}}));

TEST_F(EaiObjects, NodeKeepsItsCoinNodeAliveAndGivesItBack) {
    com::ComPtr<vrml::IVrmlExNode> node;
    m_browser->LookUpNode(com::Bstr("Inner").get(), node.out());
    SoNode* coin = static_cast<vrmlview::EaiNode*>(node.get())->CoinNode();
    // Includes the wrapper's reference. The test then adds one and the wrapper drops one, so the
    // count must end where it began, for example 2, 3, 2.
    const int held = coin->getRefCount();
    coin->ref();
    node.reset();
    EXPECT_EQ(coin->getRefCount(), held);  // the node's own reference went with it
    // The world goes; the node still answers while it is held.
    m_browser->LookUpNode(com::Bstr("Inner").get(), node.out());
    // Drops the whole graph. Inner survives on the references of the wrapper and of this test.
    m_link->SetRoot(nullptr);
    com::ComPtr<vrml::IVrmlExEventIn> eventIn;
    EXPECT_EQ(node->LookUpEventIn(com::Bstr("rotation").get(), eventIn.out()), com::S_OK);
    EXPECT_TRUE(eventIn);
    eventIn.reset();
    node.reset();
    coin->unref();

    // Without a root, even a name that was there before gives S_OK and null.
    com::ComPtr<vrml::IVrmlExNode> none;
    EXPECT_EQ(m_browser->LookUpNode(com::Bstr("Box").get(), none.out()), com::S_OK);
    EXPECT_FALSE(none);
}

TEST_F(EaiObjects, QueryInterfaceHandsOutOnlyWhatTheObjectIs) {
    // Starts as a non-null dummy, so the null check shows that a refused query really clears the
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_browser->QueryInterface(vrml::IID_IVrmlControl, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_browser->QueryInterface(vrml::IID_IVrmlExBrowser, &out), com::S_OK);
    // The successful query raised the count to 2; this returns it to the fixture's single
    // reference.
    EXPECT_EQ(m_browser->Release(), 1u);

    com::ComPtr<vrml::IVrmlExEventIn> eventIn(EventIn("Box", "translation"));
    EXPECT_EQ(eventIn->QueryInterface(vrml::IID_IVrmlExEventInSFRotation, &out),
              com::E_NOINTERFACE);
}

TEST_F(EaiObjects, EventOutReportsTypeSevenAndTheFieldsValue) {
    com::ComPtr<vrml::IVrmlExNode> node;
    m_browser->LookUpNode(com::Bstr("Box").get(), node.out());
    auto* box = static_cast<vrmlview::EaiNode*>(node.get());
    com::ComPtr<vrml::IVrmlExEventOut> eventOut;
    // The _changed form names the outgoing side of an exposed field, as set_ names the incoming
    // one.
    EXPECT_EQ(box->LookUpEventOut(com::Bstr("translation_changed").get(), eventOut.out()),
              com::S_OK);
    ASSERT_TRUE(eventOut);
    std::int32_t type = 0;
    EXPECT_EQ(eventOut->GetEventType(&type), com::S_OK);
    EXPECT_EQ(type, vrml::kEventTypeSFVec3f);
    void* typed = nullptr;
    ASSERT_EQ(eventOut->QueryInterface(vrml::IID_IVrmlExEventOutSFVec3f, &typed), com::S_OK);
    // The void pointer must be cast to exactly the interface that was asked for.
    auto* vec3f = static_cast<vrml::IVrmlExEventOutSFVec3f*>(typed);
    float value[3] = {};
    EXPECT_EQ(vec3f->ReadValue(value), com::S_OK);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_EQ(value[1], 2.0f);
    EXPECT_EQ(value[2], 3.0f);
    // Gives back the query's reference; eventOut still holds its own for the observer below.
    vec3f->Release();

    // The observer reads it as the crane's scene link would, were it registered.
    CEAISampleObject observer;
    EXPECT_EQ(observer.OnEventOut(eventOut.get(), 0.0, nullptr), com::S_OK);

    com::ComPtr<vrml::IVrmlExEventOut> none;
    EXPECT_EQ(box->LookUpEventOut(com::Bstr("rotation").get(), none.out()), com::S_OK);
    EXPECT_FALSE(none);  // only SFVec3f eventOuts are offered
}

TEST(VrmlReader, UnreadableFileGivesTheReadersComplaintAndPrintsNothing) {
    QString error;
    gltest::StderrCapture console;
    // The text has two faults: a translation with two numbers instead of three, and a Shape that
    // is never closed. The capture is already running, so anything the reader prints would show.
    SoNode* world = ReadText("#VRML V2.0 utf8\nTransform { translation 1 2 }\nShape {\n", &error);
    EXPECT_EQ(console.Stop(), "");
    EXPECT_EQ(world, nullptr);
    EXPECT_FALSE(error.isEmpty());

    // A file that can't be opened is reported the same way as one that can't be parsed: null
    // world, non-empty error.
    const vrmlview::WorldRead missing = vrmlview::ReadWorld("/nonexistent/hbx.wrl");
    EXPECT_EQ(missing.world, nullptr);
    EXPECT_FALSE(missing.error.isEmpty());
}

}  // namespace
