// Slow-down zones: near a limit the stick is cut back so that the drive arrives at crawl speed,
// the full-stick run into the trolley's end stop with the hoist fully in stays finite, and paying
// out stops with the container above the quay.
#include "exercise/slow_down_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "exercise/slow_down_setting.h"
#include "math/matrix.h"
#include "params/crane_parameters.h"
#include "params/memory_store.h"
#include "params/settings_store.h"
#include "params/simulation_model.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/crane_state.h"
#include "sim/trace_row.h"

namespace {

bool RowFinite(const TraceRow& r) {
    const double values[] = {r.length, r.trolley, r.wagon, r.swing, r.skew,       r.loadX,
                             r.loadY,  r.loadZ,   r.phi,   r.theta, r.wagonSpeed, r.wagonShift};
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// The full-stick run: hoist in (x = -3) and trolley out (y = 3) from the first tick on, the
// slider at `slider` degrees.
struct FullStickRun {
    FullStickRun(bool zones, std::int32_t slider) : zones(zones) {
        MemoryStore store;
        LoadCraneParameters(store);
        params = theCraneParameters;
        SetLoadCgZText(params, clock, "0");
        SetLoadMassText(params, clock, kDefaultMassText);
        stick.x = -3;
        stick.y = 3;
        stick.slider = slider;
    }
    // One tick; returns its row.
    TraceRow Tick() {
        OperatorInput input = stick;
        if (zones) {
            if (const auto drives = DriveReadingOf(data))
                input =
                    ApplySlowDownZones(input, *drives, TrolleyRating(params), HoistRating(params));
        }
        ClockTick(params, data, nullptr, nullptr, clock, input);
        return TraceRowOf(++tick, clock.simTime, *data.state);
    }
    bool zones;
    CraneParameters params{};
    CraneData data;
    SimulationClock clock;
    OperatorInput stick;
    std::int64_t tick = 0;
};

// Runs `ticks` ticks; false at the first row that is not finite. Records the drive's motion in
// the tick each limit was first reached.
bool RunFinite(FullStickRun& run, std::int64_t ticks, double& trolleyArrival,
               double& hoistArrival) {
    double previousTrolley = 10.0;
    double previousHoist = 25.0;
    trolleyArrival = -1.0;
    hoistArrival = -1.0;
    for (std::int64_t n = 0; n < ticks; ++n) {
        const TraceRow row = run.Tick();
        if (!RowFinite(row)) {
            ADD_FAILURE() << "not finite at tick " << row.tick;
            return false;
        }
        if (trolleyArrival < 0 && row.trolley <= -kTrolleyEndStop)
            trolleyArrival = previousTrolley - row.trolley;
        if (hoistArrival < 0 && row.hoistLength <= kMinHoistLength)
            hoistArrival = previousHoist - row.hoistLength;
        previousTrolley = row.trolley;
        previousHoist = row.hoistLength;
    }
    return true;
}

// The full-stick run with the slider at 10 degrees: both limits reached at crawl speed (plus the
// ramp's one step), and the model still finite long after; without the zones it runs away at
// tick 191. (With the zones it runs away at tick 1501: the model's own sway growth on the 6 m
// hoist, which no input prevents; see the README.)
TEST(SlowDownZones, FullStickRunArrivesAtCrawlSpeedAtBothLimits) {
    FullStickRun run(true, 10);
    double trolleyArrival = 0.0;
    double hoistArrival = 0.0;
    ASSERT_TRUE(RunFinite(run, 1200, trolleyArrival, hoistArrival));
    ASSERT_GE(trolleyArrival, 0.0);
    ASSERT_GE(hoistArrival, 0.0);
    EXPECT_LE(trolleyArrival, kCrawlSpeed + 0.01 + 1e-9);
    EXPECT_LE(hoistArrival, kCrawlSpeed + 0.01 + 1e-9);
}

// With the slider centred the same run stays finite for 100,000 ticks.
TEST(SlowDownZones, FullStickRunWithTheSliderCentredStaysFiniteFor100000Ticks) {
    FullStickRun run(true, 0);
    double trolleyArrival = 0.0;
    double hoistArrival = 0.0;
    ASSERT_TRUE(RunFinite(run, 100000, trolleyArrival, hoistArrival));
    EXPECT_LE(trolleyArrival, kCrawlSpeed + 0.01 + 1e-9);
    EXPECT_LE(hoistArrival, kCrawlSpeed + 0.01 + 1e-9);
}

TEST(SlowDownZones, WithoutThemTheClassicModelsFullStickRunRunsAwayAtOnce) {
    // What the zones were made for: the drives stop dead at the limits and the classic model
    // runs away (the stable one does not).
    FullStickRun run(false, 10);
    run.params.model = SimulationModel::kClassic;
    bool diverged = false;
    for (int n = 0; n < 300 && !diverged; ++n)
        diverged = !RowFinite(run.Tick());
    EXPECT_TRUE(diverged);
}

TEST(SlowDownZones, CutOnlyWhatDrivesTowardALimitTooFast) {
    // Ratings of 4 m/s and 1 m/s2 for the trolley, 2 m/s and 1 m/s2 for the hoist.
    const DriveRating trolley{0.24, 0.0036};
    const DriveRating hoist{0.12, 0.0036};
    // 2 m from the end stop, 0.5 m of it kept: sqrt(2 x 0.0036 x 1.5) m per tick, times 3 on the
    // stick; 1 m from 6 m of hoist, or from the quay's stop: sqrt(2 x 0.0036 x 0.5) = 0.06 m per
    // tick, times 6.
    const double nearPlus = 0.3117691453623979;
    const double nearHoist = 0.36;
    struct Case {
        const char* what;
        double x, y;
        DriveReading drives;
        double expectX, expectY;
    };
    const Case cases[] = {
        {"mid-travel, gentle stick", -0.3, 0.3, {0.0, 25.0}, -0.3, 0.3},
        {"mid-travel, full stick: the rated speeds", -1.0, 1.0, {0.0, 25.0}, -0.72, 0.72},
        {"near +62, driving toward it", 0.0, -1.0, {60.0, 25.0}, 0.0, -nearPlus},
        {"near +62, driving away", 0.0, 0.5, {60.0, 25.0}, 0.0, 0.5},
        {"near 6 m, hoisting in", -1.0, 0.0, {0.0, 7.0}, -nearHoist, 0.0},
        {"near 6 m, paying out", 1.0, 0.0, {0.0, 7.0}, 1.0, 0.0},
        {"at the end stop", 0.0, -1.0, {kTrolleyEndStop, 25.0}, 0.0, 0.0},
        {"high over the quay, paying out: the rated speed", 1.0, 0.0, {0.0, 25.0, 17.0}, 0.72, 0.0},
        {"1 m above the quay's stop, paying out",
         1.0,
         0.0,
         {0.0, 40.0, kQuayClearance + 1.0},
         nearHoist,
         0.0},
        {"1 m above the quay's stop, hoisting in",
         -1.0,
         0.0,
         {0.0, 40.0, kQuayClearance + 1.0},
         -0.72,
         0.0},
        {"at the quay's stop, paying out", 1.0, 0.0, {0.0, 42.0, kQuayClearance}, 0.0, 0.0},
        {"under the quay's stop, hoisting in", -0.5, 0.0, {0.0, 42.0, 0.1}, -0.5, 0.0},
    };
    for (const Case& c : cases) {
        OperatorInput in;
        in.x = c.x;
        in.y = c.y;
        const OperatorInput out = ApplySlowDownZones(in, c.drives, trolley, hoist);
        EXPECT_NEAR(out.x, c.expectX, 1e-12) << c.what;
        EXPECT_NEAR(out.y, c.expectY, 1e-12) << c.what;
    }
    EXPECT_LT(nearPlus, 0.72);
    EXPECT_LT(nearHoist, 0.72);
}

double Element(const math::matrixT& m, std::uint32_t row, std::uint32_t col = 0) {
    math::matrixT copy = m;
    return copy(row, col);
}

// The container's feet under the cable ends: the world's spreader top and container
// (res/tools/make_world.py), 0.72 m above the Container node's origin, feet 2.39 m below it.
constexpr double kFeetUnderCableEnds = 0.72 + 2.39;
// The crane rails' top above the quay's surface, m.
constexpr double kRailTop = 0.16;

// The container's bottom seen two ways: under the lowest cable end, and where the view draws it
// (the Container node at loadPos + cgOffset, its feet 2.39 m below).
struct Heights {
    double underCables;
    double drawn;
};
Heights ContainerHeights(const CraneState& state, const TraceRow& row) {
    double lowestEnd = Element(state.loadPoints, 2, 0);
    for (std::uint32_t j = 1; j < 4; ++j)
        lowestEnd = std::min(lowestEnd, Element(state.loadPoints, 2, j));
    return {lowestEnd - kFeetUnderCableEnds - kQuaySurface,
            row.loadZ + row.cgZ - 2.39 - kQuaySurface};
}

struct HoldDownCase {
    const char* name;
    SimulationModel model;
};

void PrintTo(const HoldDownCase& c, std::ostream* os) { *os << c.name; }

class HoldingDown : public ::testing::TestWithParam<HoldDownCase> {};

// The Down key held from the start pose (25 m of hoist, the container 17 m above the quay), the
// typed CG_Z of 0 ramping in: the hoist comes down to the quay and stops there, the container
// clear of the quay and the crane rails; the bottom the zones take is the one under the cables
// and in the view, the drift of loadZ against the container while CG_Z ramps included.
TEST_P(HoldingDown, StopsTheHoistBeforeTheContainerReachesTheQuay) {
    FullStickRun run(true, 0);
    run.params.model = GetParam().model;
    run.stick.x = 1.0;  // the Down key
    run.stick.y = 0.0;
    double lowest = 1e9;
    double stoppedAt = 0.0;
    for (int n = 0; n < 1500; ++n) {
        const TraceRow row = run.Tick();
        ASSERT_TRUE(RowFinite(row)) << row.tick;
        const Heights h = ContainerHeights(*run.data.state, row);
        ASSERT_NEAR(h.drawn, h.underCables, 0.05) << row.tick;
        // The lowest corner: never above the drawn feet, and below them at most by the half
        // length times the tilt.
        const double bottom = ContainerBottom(*run.data.state);
        const double tilt = std::abs(row.phi) + std::abs(row.theta);
        ASSERT_LE(bottom, h.drawn + 1e-3) << row.tick;
        ASSERT_GE(bottom, h.drawn - 6.4 * tilt - 1e-3) << row.tick;
        lowest = std::min({lowest, h.drawn, h.underCables});
        if (n == 1300)
            stoppedAt = row.hoistLength;
    }
    const TraceRow last = TraceRowOf(run.tick, run.clock.simTime, *run.data.state);
    const Heights h = ContainerHeights(*run.data.state, last);
    EXPECT_GT(lowest, kRailTop);
    EXPECT_LT(std::max(h.drawn, h.underCables), kQuayClearance + 0.05) << "stopped short";
    EXPECT_GT(last.hoistLength, 40.0);
    EXPECT_EQ(last.hoistLength, stoppedAt) << "the hoist still moves";
}

INSTANTIATE_TEST_SUITE_P(Models, HoldingDown,
                         ::testing::Values(HoldDownCase{"stable", SimulationModel::kStable},
                                           HoldDownCase{"classic", SimulationModel::kClassic}),
                         [](const ::testing::TestParamInfo<HoldDownCase>& info) {
                             return std::string(info.param.name);
                         });

// Without the zones the Down key pays out at its full 1/6 m per tick, through the quay.
TEST(SlowDownZones, WithoutThemHoldingDownPaysOutThroughTheQuay) {
    FullStickRun run(false, 0);
    run.stick.x = 1.0;
    run.stick.y = 0.0;
    double previous = 0.0;
    TraceRow row;
    for (int n = 0; n < 200; ++n) {
        previous = row.hoistLength;
        row = run.Tick();
    }
    EXPECT_NEAR(row.hoistLength - previous, 1.0 / 6.0, 1e-6);
    EXPECT_LT(ContainerHeights(*run.data.state, row).underCables, -5.0);
}

// The trolley's and the hoist's ratings (TXACCEL ... CLMIN) reach the crane only through the
// zones: without them a run with every one of them changed is the same row for row.
TEST(SlowDownZones, TheTrolleyAndHoistRatingsActOnlyThroughTheZones) {
    for (const bool zones : {false, true}) {
        FullStickRun rated(zones, 3);
        FullStickRun changed(zones, 3);
        for (double CraneParameters::*p :
             {&CraneParameters::txAccel, &CraneParameters::txVeloc, &CraneParameters::txMax,
              &CraneParameters::txMin, &CraneParameters::clAccel, &CraneParameters::clVeloc,
              &CraneParameters::clMax, &CraneParameters::clMin})
            changed.params.*p *= 0.5;
        bool same = true;
        for (FullStickRun* run : {&rated, &changed}) {
            run->stick.x = 1.0;
            run->stick.y = -1.0;
        }
        for (int n = 0; n < 300 && same; ++n)
            same = TraceCsvLine(rated.Tick()) == TraceCsvLine(changed.Tick());
        EXPECT_EQ(same, !zones) << (zones ? "with" : "without") << " the zones";
    }
}

TEST(SlowDownZones, AllowedSpeedFallsToCrawlAtTheLimit) {
    const DriveRating rating{0.24, 0.0036};
    EXPECT_EQ(AllowedSpeedToLimit(0.0, rating), 0.0);
    EXPECT_EQ(AllowedSpeedToLimit(-1.0, rating), 0.0);
    EXPECT_EQ(AllowedSpeedToLimit(0.1, rating), kCrawlSpeed);
    EXPECT_LT(AllowedSpeedToLimit(2.0, rating), AllowedSpeedToLimit(5.0, rating));
    EXPECT_EQ(AllowedSpeedToLimit(100.0, rating), 0.24);
}

TEST(SlowDownZones, RatingsComeFromTheDriveParameters) {
    CraneParameters p{};
    p.txVeloc = 4.0;
    p.txAccel = 2.0;
    p.clVeloc = 2.0;
    p.clAccel = 100.0;  // more than the drive's ramp: the ramp's four fifths
    EXPECT_NEAR(TrolleyRating(p).speed, 0.24, 1e-15);
    EXPECT_NEAR(TrolleyRating(p).deceleration, 0.25 * 2.0 * 0.06 * 0.06, 1e-15);
    EXPECT_NEAR(HoistRating(p).speed, 0.12, 1e-15);
    EXPECT_NEAR(HoistRating(p).deceleration, 0.008, 1e-15);
}

TEST(SlowDownSetting, OffUnlessTheKeyIsOne) {
    MemoryStore store;
    EXPECT_FALSE(LoadSlowDownZones(store));
    ASSERT_TRUE(SaveSlowDownZones(store, true));
    const MemoryStore::Value* saved = store.Find("Drive Limits", "SLOWDOWN");
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->isText);
    EXPECT_EQ(saved->number, 1u);
    EXPECT_TRUE(LoadSlowDownZones(store));
}

}  // namespace
