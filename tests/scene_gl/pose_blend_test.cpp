// Poses between ticks: the frames between two sends show the pose part of the way from the tick
// before to the last one, by the time since the last send; reading back gives what was sent, and
// without blending (a paused or stepped clock) every send is drawn as it is.
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <Inventor/SbRotation.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include "scene/browser/eai_objects.h"
#include "scene/browser/pose_blend.h"
#include "scene/browser/world_reader.h"
#include "scene/scene_manager.h"

namespace {

using namespace std::chrono_literals;

const char* const kWorld = R"(#VRML V2.0 utf8
DEF Trolley Transform { translation 1 2 3 rotation 0 1 0 0 children Shape { geometry Box { } } }
)";

class PoseBlending : public testing::Test {
protected:
    void SetUp() override {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(kWorld);
        file.close();
        const vrmlview::WorldRead read = vrmlview::ReadWorld(file.fileName());
        ASSERT_NE(read.world, nullptr) << read.error.toStdString();
        m_link = std::make_shared<vrmlview::WorldLink>();
        m_link->SetRoot(read.world);
        read.world->unref();
        m_link->changed = [this] { ++m_redraws; };
        m_link->blend = &m_blend;
        m_browser = new vrmlview::EaiBrowser(m_link);
        m_node = m_link->FindNode("Trolley");
        ASSERT_NE(m_node, nullptr);
    }
    void TearDown() override {
        m_browser->Release();
        m_link->SetRoot(nullptr);
        m_link->blend = nullptr;
    }

    template <class EventIn>
    void Send(const char* field, const float* value) {
        com::ComPtr<vrml::IVrmlExNode> node;
        ASSERT_EQ(m_browser->LookUpNode(com::Bstr("Trolley").get(), node.out()), com::S_OK);
        com::ComPtr<vrml::IVrmlExEventIn> eventIn;
        ASSERT_EQ(node->LookUpEventIn(com::Bstr(field).get(), eventIn.out()), com::S_OK);
        auto* typed = dynamic_cast<EventIn*>(eventIn.get());
        ASSERT_NE(typed, nullptr);
        ASSERT_EQ(typed->SendValue(value), com::S_OK);
    }
    void SendTranslation(float x, float y, float z) {
        const float value[3] = {x, y, z};
        Send<vrml::IVrmlExEventInSFVec3f>("set_translation", value);
    }
    SbVec3f Drawn() const {
        return static_cast<SoSFVec3f*>(m_node->getField("translation"))->getValue();
    }
    SbVec3f ReadBack() {
        com::ComPtr<vrml::IVrmlExNode> node;
        m_browser->LookUpNode(com::Bstr("Trolley").get(), node.out());
        com::ComPtr<vrml::IVrmlExEventOut> eventOut;
        static_cast<vrmlview::EaiNode*>(node.get())
            ->LookUpEventOut(com::Bstr("translation_changed").get(), eventOut.out());
        float value[3] = {};
        dynamic_cast<vrml::IVrmlExEventOutSFVec3f*>(eventOut.get())->ReadValue(value);
        return {value[0], value[1], value[2]};
    }

    std::chrono::steady_clock::time_point m_now{};
    vrmlview::PoseBlend m_blend{[this] { return m_now; }};
    std::shared_ptr<vrmlview::WorldLink> m_link;
    vrmlview::EaiBrowser* m_browser = nullptr;
    SoNode* m_node = nullptr;
    int m_redraws = 0;
};

TEST_F(PoseBlending, FramesBetweenTicksShowThePoseOnItsWayFromTheTickBefore) {
    m_blend.SetTickDuration(60ms);
    SendTranslation(11, 2, 3);  // the first tick: from where the world had it
    EXPECT_EQ(ReadBack(), SbVec3f(11, 2, 3));
    EXPECT_TRUE(m_blend.Apply());
    EXPECT_EQ(Drawn(), SbVec3f(1, 2, 3));
    m_now += 15ms;
    EXPECT_TRUE(m_blend.Apply());
    EXPECT_EQ(Drawn(), SbVec3f(3.5f, 2, 3));
    m_now += 45ms;
    EXPECT_FALSE(m_blend.Apply());  // there: no more frames needed
    EXPECT_EQ(Drawn(), SbVec3f(11, 2, 3));

    // A tick that comes early starts from the last tick's pose, not from the pose drawn.
    SendTranslation(21, 2, 3);
    m_now += 30ms;
    m_blend.Apply();
    SendTranslation(31, 2, 3);
    m_now += 30ms;
    m_blend.Apply();
    EXPECT_EQ(Drawn(), SbVec3f(26, 2, 3));
    EXPECT_EQ(ReadBack(), SbVec3f(31, 2, 3));
    EXPECT_GT(m_redraws, 0);
}

TEST_F(PoseBlending, RotationsTurnAlongTheShortArc) {
    m_blend.SetTickDuration(100ms);
    const float quarter[4] = {0, 1, 0, static_cast<float>(M_PI / 2)};
    Send<vrml::IVrmlExEventInSFRotation>("set_rotation", quarter);
    m_now += 50ms;
    m_blend.Apply();
    SbVec3f axis;
    float angle = 0;
    static_cast<SoSFRotation*>(m_node->getField("rotation"))->getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, M_PI / 4, 1e-5);
    EXPECT_NEAR(axis[1], 1.0f, 1e-5);
}

TEST_F(PoseBlending, APausedClockDrawsEachSendAsItIs) {
    m_blend.SetTickDuration(60ms);
    SendTranslation(11, 2, 3);
    m_blend.Apply();
    EXPECT_EQ(Drawn(), SbVec3f(1, 2, 3));
    // Pausing shows the last tick's pose at once, and sends from then on are drawn as sent.
    m_blend.SetTickDuration(0ms);
    EXPECT_EQ(Drawn(), SbVec3f(11, 2, 3));
    SendTranslation(5, 6, 7);
    EXPECT_EQ(Drawn(), SbVec3f(5, 6, 7));
    EXPECT_FALSE(m_blend.Apply());
}

TEST_F(PoseBlending, ANewWorldEndsTheBlendsOfTheOldOne) {
    m_blend.SetTickDuration(60ms);
    SendTranslation(11, 2, 3);
    m_node->ref();
    m_link->SetRoot(nullptr);  // the blend gives up its reference to the old world's node
    EXPECT_EQ(Drawn(), SbVec3f(11, 2, 3));
    EXPECT_FALSE(m_blend.Apply());
    m_node->unref();
    m_node = nullptr;
}

}  // namespace
