// A million ticks with all three controllers working and the operator busy, through resets, a
// hoist paid out far past the estimator's window range, an edited controller choice and a
// runaway stint on slack-free cables of no stiffness: nothing crashes, nothing reads past its
// storage, and every reset brings the model back.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/simulation_step.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;
using simtest::kSubsteps;

// An operator who keeps hoisting and travelling between moving targets (so the crane stays in
// its working range over a million ticks), sweeps the slider to and fro and leaves the three
// controllers on (their buttons released, modes 0), now and then pressing the unused button 4.
StepCommands LongRunOperator(std::int64_t tick, const CraneState* s, bool longCables) {
    StepCommands c;
    const double hoistTarget = longCables ? 100 : 25 + 15 * simtest::Triangle(tick, 4000);
    const double trolleyTarget = 40 * simtest::Triangle(tick + 1500, 6000);
    const double length = s ? s->hoistLength : 25;
    const double trolley = s ? s->trolleyDrivePos : 10;
    c.hoistCommand = static_cast<float>(std::clamp((hoistTarget - length) * 0.05, -1.0, 1.0) / 6);
    c.trolleyCommand =
        static_cast<float>(-std::clamp((trolleyTarget - trolley) * 0.05, -1.0, 1.0) / 3);
    c.buttons[3] = static_cast<std::int32_t>((tick / 700) % 2);
    c.skewCommand =
        simtest::ToRadians(static_cast<int>(std::lround(10 * simtest::Triangle(tick, 2100))));
    return c;
}

void UseAllControllersReleased(CraneParameters& p) {
    simtest::UseAllControllers(p);
    p.skewMode = 0;
}

bool StateIsFinite(CraneData& data) {
    CraneState& s = *data.state;
    math::matrixT* matrices[] = {&s.loadPos,     &s.loadVel,      &s.angles,    &s.omega,
                                 &s.cableForces, &s.cableLengths, &s.loadPoints};
    for (math::matrixT* m : matrices) {
        for (std::uint32_t i = 0; i < m->rows(); ++i) {
            for (std::uint32_t j = 0; j < m->cols(); ++j) {
                if (!std::isfinite((*m)(i, j))) {
                    return false;
                }
            }
        }
    }
    return std::isfinite(s.wagonPos) && std::isfinite(s.wagonSpeed) &&
           std::isfinite(s.wagonShift) && std::isfinite(s.trolleyPos) &&
           std::isfinite(s.swingAngle) && std::isfinite(data.wagonDrive.velocity);
}

// Counts the read-outs and the empty ones.
class CountingDialog : public IMainDialog {
public:
    void SetFieldText(int, const std::string& text) override {
        ++writes;
        if (text.empty()) {
            ++empty;
        }
    }
    long writes = 0;
    long empty = 0;
};

TEST(SimulationLongRun, MillionTicksWithControllersResetsAndARunawayStint) {
    CraneParameters params = simtest::DefaultParameters();
    CraneData data;
    UseAllControllersReleased(params);
    CountingDialog dialog;

    constexpr std::int64_t kTicks = 1000000;
    constexpr std::int64_t kSlackStart = 500050;  // stiffness 0 from here ...
    constexpr std::int64_t kSlackReset = 500100;  // ... a reset with it divides by 0 ...
    constexpr std::int64_t kSlackEnd = 501000;    // ... and stiffness back with a reset here
    // Cables paid out to 100 m, past the 68 m of the estimator's longest window, then back.
    constexpr std::int64_t kLongHoistStart = 700000;
    constexpr std::int64_t kLongHoistEnd = 710000;
    const double stiffness = params.ks;
    bool sawRunaway = false;
    double longestCable = 0;

    for (std::int64_t tick = 1; tick <= kTicks; ++tick) {
        StepCommands c = LongRunOperator(tick, data.state ? &*data.state : nullptr,
                                         tick >= kLongHoistStart && tick < kLongHoistEnd);
        if (tick % 100000 == 0 || tick == kSlackReset || tick == kSlackEnd) {
            data.stateInitialised = false;
        }
        if (tick == kSlackStart) {
            params.ks = 0.0;
        }
        if (tick == kSlackEnd) {
            params.ks = stiffness;
        }
        if (tick == 250000) {
            params.loadMass = 32000.0;
            params.loadCgZ = 1.5;
        }
        if (tick == 400500) {
            // A hand-edited store: buttons that do not exist; the switches keep their values.
            params.skew = 7;
            params.sway = 5;
        }
        if (tick == 405500) {
            UseAllControllersReleased(params);
        }
        SimulationStep(params, data, nullptr, &dialog, kDt, kSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);

        CraneState& s = *data.state;
        longestCable = std::max(longestCable, s.hoistLength);
        const bool runaway = tick >= kSlackReset && tick < kSlackEnd;
        if (runaway) {
            sawRunaway = sawRunaway || !StateIsFinite(data);
        } else if (tick % 1000 == 0 || tick == kSlackEnd) {
            ASSERT_TRUE(StateIsFinite(data)) << "tick " << tick;
        }
    }
    EXPECT_TRUE(sawRunaway);
    EXPECT_GT(longestCable, 90.0);
    EXPECT_EQ(dialog.writes, 5 * kTicks);
    EXPECT_EQ(dialog.empty, 0);

    // A final reset returns exactly to the initial pose.
    data.stateInitialised = false;
    const std::int32_t released[4] = {0, 0, 0, 0};
    SimulationStep(params, data, nullptr, nullptr, kDt, 0, 0.0f, 0.0f, released, 0.0);
    CraneState& s = *data.state;
    simtest::InitialisedCrane fresh(params);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.loadPos(i, 0), fresh.state.loadPos(i, 0));
        EXPECT_EQ(s.angles(i, 0), fresh.state.angles(i, 0));
        EXPECT_EQ(s.omega(i, 0), 0.0);
        EXPECT_EQ(s.loadVel(i, 0), 0.0);
    }
    for (double h : data.skewEstimator.history) {
        EXPECT_EQ(h, fresh.state.angles(2, 0));
    }
}

}  // namespace
