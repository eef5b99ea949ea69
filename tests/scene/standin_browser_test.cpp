// The stand-in browser that the headless program and the benchmarks drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/standin_browser.h"
#include "scene_fixture.h"

namespace {

struct Sent {
    std::string node;
    std::string field;
    std::vector<float> value;
};

class StandinScene : public ::testing::Test {
protected:
    void SetUp() override { initsBefore = com::ApartmentInitCount(); }
    // Undoes only what was added since SetUp, so a count that was already above zero stays as it
    // was.
    void TearDown() override {
        while (com::ApartmentInitCount() > initsBefore)
            com::CoUninitialize();
    }
    void Step(CEAISampleManager& manager) {
        const math::axis_angle orientation{0.0f, 0.0f, 1.0f, 0.25f};
        manager.UpdateContainer(orientation, recording::Columns(3, {{1.0, 2.0, 19.0}}),
                                recording::Columns(3, {{0.0, 0.0, 0.5}}));
        manager.UpdateTrolley(10.0f, 0.5f, 0.25f);
        manager.UpdateCables(recording::TestCabling(), 10.0f, 0.5f, recording::RestingLoadPoints(),
                             0.25f);
    }
    int initsBefore = 0;
};

TEST_F(StandinScene, HoldsEveryFieldOfTheWorldContract) {
    standin::StandinBrowser world;
    for (const char* node : {"Master", "Chase"})
        EXPECT_EQ(world.FieldValue(node, "position").size(), 3u) << node;
    for (const char* node : {"Trolley", "Wagon1", "Wagon2", "Container"})
        EXPECT_EQ(world.FieldValue(node, "translation").size(), 3u) << node;
    EXPECT_EQ(world.FieldValue("Container", "rotation").size(), 4u);
    for (const char* node : {"Cable1", "Cable2", "Cable3", "Cable4"}) {
        EXPECT_EQ(world.FieldValue(node, "scale").size(), 3u) << node;
        EXPECT_EQ(world.FieldValue(node, "rotation").size(), 4u) << node;
    }
    // An unknown field or node yields an empty vector, which is why the size checks above also
    // prove that the field exists.
    EXPECT_TRUE(world.FieldValue("Container", "scale").empty());
    EXPECT_TRUE(world.FieldValue("cable1", "scale").empty());  // names match case and all
}

TEST_F(StandinScene, ReceivesAFullStepAndReportsEachSend) {
    standin::StandinBrowser world;
    std::vector<Sent> sent;
    world.SetSendCallback(
        [&](std::string_view node, std::string_view field, const float* value, int count) {
            // Copies names and values during the call, so the list doesn't depend on how long the
            // sender's buffers live.
            sent.push_back(
                {std::string(node), std::string(field), std::vector<float>(value, value + count)});
        });
    recording::ReleasingManager manager;
    ASSERT_TRUE(manager.Initialize(&world, "./hbx.wrl"));
    EXPECT_EQ(world.LoadedUrl(), "./hbx.wrl");
    // Taken after Initialize, so strings the manager may keep from set-up don't count; only those
    // Step leaves behind would.
    const long bstrsBefore = com::LiveBstrCount();
    Step(manager);

    // Matches the contract above: 2 container fields, 5 for viewpoints, trolley and wagons, and 2
    // for each of 4 cables. Asserted, because the indexing below needs all 15.
    ASSERT_EQ(sent.size(), 15u);
    EXPECT_EQ(world.SendCount(), 15);
    EXPECT_EQ(com::LiveBstrCount(), bstrsBefore);
    EXPECT_EQ(sent[0].node, "Container");
    EXPECT_EQ(sent[2].node, "Master");
    EXPECT_EQ(sent[14].node, "Cable4");
    EXPECT_EQ(sent[14].field, "rotation");
    EXPECT_EQ(sent[14].value.size(), 4u);
    // Each field keeps the last value sent to it.
    for (const Sent& s : sent)
        EXPECT_EQ(world.FieldValue(s.node, s.field), s.value) << s.node << " " << s.field;
    EXPECT_EQ(world.FieldValue("Wagon2", "translation"), (std::vector<float>{-0.5f, 0.25f, 0}));
}

TEST_F(StandinScene, BrowserOutlivesTheWindowWhileTheManagerHoldsIt) {
    // Declared outside the inner block, so that it is still there when the window object is
    // destroyed.
    auto manager = std::make_unique<recording::ReleasingManager>();
    {
        standin::StandinBrowser world;
        ASSERT_TRUE(manager->Initialize(&world, nullptr));
    }
    // The manager's reference keeps browser, nodes and eventIns alive.
    EXPECT_NO_THROW(Step(*manager));
}

TEST_F(StandinScene, RunsSilentlyWithoutCallback) {
    standin::StandinBrowser world;
    recording::ReleasingManager manager;
    ASSERT_TRUE(manager.Initialize(&world, nullptr));
    Step(manager);
    Step(manager);
    // Two identical steps count 2 x 15 sends: repeated values are sent and counted in full,
    // callback or not.
    EXPECT_EQ(world.SendCount(), 30);
}

}  // namespace
