// Connecting the scene manager to a browser control, and every way that can fail.
#include <gtest/gtest.h>

#include <string>

#include "recording_browser.h"
#include "scene/scene_manager.h"

namespace {

using recording::RecordingBrowser;
using recording::RecordingControl;
using recording::RecordingSite;

// Keeps the thread's apartment as it found it, whatever a test leaves behind.
class BrowserConnection : public ::testing::Test {
protected:
    // Taken before the test body runs, so every later expectation is a difference from this count
    // and holds whatever the thread had open beforehand.
    void SetUp() override { initsBefore = com::ApartmentInitCount(); }
    void TearDown() override {
        // Gives back only what lies above the starting count: a test that stopped with two
        // initialisations open gets two calls here, a balanced one none.
        while (com::ApartmentInitCount() > initsBefore)
            com::CoUninitialize();
    }

    // The order of these members matters. The control points at the browser and the site at the
    // control, so each is built after what it points at. Members are destroyed in reverse, so the
    // manager goes first, while the objects it may still hold exist.
    RecordingBrowser browser;
    RecordingControl control{&browser};
    RecordingSite site{&control};
    CEAISampleManager manager;
    int initsBefore = 0;
    // Read once the manager has been built, so later comparisons count only strings left behind by
    // the test's own calls.
    long bstrsBefore = com::LiveBstrCount();
};

TEST_F(BrowserConnection, ConnectsLoadsTheWorldAndHoldsTheBrowser) {
    ASSERT_TRUE(manager.Initialize(&site, "./hbx.wrl"));
    EXPECT_TRUE(manager.IsConnected());
    EXPECT_EQ(control.loadedUrls, std::vector<std::string>{"./hbx.wrl"});
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore + 1);
    // The query's reference was given back; the manager keeps the browser's.
    EXPECT_EQ(control.refCount, 1);
    // The count starts at 1, the test's own reference, so 2 means the manager holds exactly one.
    EXPECT_EQ(browser.refCount, 2);
    EXPECT_EQ(com::LiveBstrCount(), bstrsBefore);
    EXPECT_TRUE(manager.Uninitialize());
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
}

TEST_F(BrowserConnection, AlreadyInitialisedApartmentAddsOneMoreInitialisation) {
    ASSERT_TRUE(com::Succeeded(com::CoInitialize()));
    ASSERT_TRUE(manager.Initialize(&site, "./hbx.wrl"));
    // One initialisation is the test's and one the manager's: Initialize adds its own even when
    // the apartment is already open, so a thread that started at 0 is now at 2.
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore + 2);
    manager.Uninitialize();
    // Uninitialize gives back only the manager's initialisation, so the test closes its own before
    // the count can return to the start.
    com::CoUninitialize();
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
}

TEST_F(BrowserConnection, NullWindowTouchesNoCom) {
    EXPECT_FALSE(manager.Initialize(nullptr, "./hbx.wrl"));
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
    EXPECT_EQ(site.calls, 0);
    EXPECT_FALSE(manager.IsConnected());
}

TEST_F(BrowserConnection, FailingApartmentInitialisation) {
    // The prepared status meets the CoInitialize made inside Initialize. A failed initialisation
    // is not counted, so there is nothing to give back, and the window is not asked for anything.
    com::SetNextCoInitializeResult(com::E_FAIL);
    EXPECT_FALSE(manager.Initialize(&site, "./hbx.wrl"));
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
    EXPECT_EQ(site.calls, 0);
    EXPECT_FALSE(manager.IsConnected());
}

TEST_F(BrowserConnection, NullWorldLoadsNothingAndStillConnects) {
    // A null world skips the load but not the steps after it: the browser is still fetched once
    // and kept.
    EXPECT_TRUE(manager.Initialize(&site, nullptr));
    EXPECT_TRUE(control.loadedUrls.empty());
    EXPECT_EQ(control.getBrowserCalls, 1);
    EXPECT_TRUE(manager.IsConnected());
}

TEST_F(BrowserConnection, WorldNameThatCannotBeAllocatedFailsCleanly) {
    // One failure is armed and the world's name meets it. The name is needed for the load, so no
    // URL reaches the control, and the apartment count must still end where it began.
    com::FailNextBstrAllocations(1);
    EXPECT_FALSE(manager.Initialize(&site, "./hbx.wrl"));
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
    EXPECT_TRUE(control.loadedUrls.empty());
    EXPECT_FALSE(manager.IsConnected());
}

// One way for connecting to fail, with how far it gets. The two expected counts locate the stop: 0
// and 0 before the load, 1 and 0 at the load, 1 and 1 at the request for the browser.
struct FailureCase {
    const char* name;
    bool noControl;
    RecordingControl::QueryResult query;
    com::HRESULT loadWorld;
    RecordingControl::BrowserResult browser;
    int expectedLoads;
    int expectedBrowserCalls;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConnectionFailure : public BrowserConnection,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConnectionFailure, ReturnsFalseWithTheApartmentBalanced) {
    const FailureCase& c = GetParam();
    RecordingSite emptySite(nullptr);
    // Set before Initialize, because the control answers from these fields while it is being
    // called.
    control.queryResult = c.query;
    control.loadWorldResult = c.loadWorld;
    control.browserResult = c.browser;

    EXPECT_FALSE(manager.Initialize(c.noControl ? &emptySite : &site, "./hbx.wrl"));
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_EQ(com::ApartmentInitCount(), initsBefore);
    EXPECT_EQ(static_cast<int>(control.loadedUrls.size()), c.expectedLoads);
    EXPECT_EQ(control.getBrowserCalls, c.expectedBrowserCalls);
    // In the rows that reach the load the world's name has been allocated, so an unchanged count
    // shows it was freed on the failing path too.
    EXPECT_EQ(com::LiveBstrCount(), bstrsBefore);
    // The control site's reference is untouched: a failed query gives nothing back.
    EXPECT_EQ(control.refCount, 1);
    EXPECT_EQ(browser.refCount, 1);
}

using Q = RecordingControl::QueryResult;
using B = RecordingControl::BrowserResult;
// The rows follow the order of the steps; each lets the earlier ones succeed and fails the next. A
// refused world still counts as one load, since the control records the URL either way. The names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectionFailure,
    ::testing::Values(
        FailureCase{"no_control_in_the_window", true, Q::kOffer, com::S_OK, B::kOffer, 0, 0},
        FailureCase{"no_main_interface", false, Q::kFail, com::S_OK, B::kOffer, 0, 0},
        FailureCase{"query_gives_null", false, Q::kSucceedWithNull, com::S_OK, B::kOffer, 0, 0},
        FailureCase{"world_refused", false, Q::kOffer, com::E_FAIL, B::kOffer, 1, 0},
        FailureCase{"browser_refused", false, Q::kOffer, com::S_OK, B::kFail, 1, 1},
        FailureCase{"browser_null", false, Q::kOffer, com::S_OK, B::kSucceedWithNull, 1, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
