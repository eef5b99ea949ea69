// The stable model over long runs: a load left at rest, the shortest hoist, full stick into the
// end stop and harsh random operation with every controller assigned all stay finite.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "sim/clock_tick.h"
#include "sim/motion_watch.h"
#include "sim/simulation_step.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;
using simtest::kSubsteps;

struct Crane {
    void Tick(const OperatorInput& input) {
        if (input.reset) {
            data.stateInitialised = false;
        }
        const StepCommands c = StepCommandsFor(input);
        SimulationStep(params, data, nullptr, nullptr, kDt, kSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);
    }
    bool Finite() const { return IsStateFinite(*data.state); }

    CraneParameters params = simtest::DefaultParameters();
    CraneData data;
};

// Runs `ticks` ticks of one input and checks the state every thousand; the first tick that was
// not finite, or 0.
std::int64_t FirstRunaway(Crane& crane, const OperatorInput& input, std::int64_t ticks) {
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
        crane.Tick(input);
        if ((tick % 1000 == 0 || tick == ticks) && !crane.Finite()) {
            return tick;
        }
    }
    return 0;
}

TEST(StableLongRun, TheFixedPoseAtRestForTwoMillionTicks) {
    Crane crane;
    EXPECT_EQ(FirstRunaway(crane, OperatorInput{}, 2000000), 0);
    EXPECT_LT(std::abs(crane.data.state->loadPos(1, 0)), 1e-6);
}

TEST(StableLongRun, FortyTonnesAtRestOnTheSixMetreHoist) {
    Crane crane;
    InitialPose pose;
    pose.hoistLength = kMinHoistLength;
    pose.loadOffsetY = 0.5;
    pose.simMass = 40000;
    crane.data.initialPose = pose;
    OperatorInput input;
    input.massText = "40000";
    crane.params.loadMass = 40000;
    EXPECT_EQ(FirstRunaway(crane, input, 300000), 0);
}

TEST(StableLongRun, FullStickIntoTheEndStopWithTheHoistIn) {
    // Hoist in and trolley in at full stick; then three times full stick with the slider at 10.
    struct Stick {
        double x, y;
        std::int32_t slider;
    };
    for (const Stick stick : {Stick{-1, 1, 0}, Stick{-3, 3, 10}}) {
        Crane crane;
        OperatorInput input;
        input.x = stick.x;
        input.y = stick.y;
        input.slider = stick.slider;
        EXPECT_EQ(FirstRunaway(crane, input, 100000), 0) << stick.x;
        EXPECT_EQ(crane.data.state->trolleyPos, -kTrolleyEndStop);
        EXPECT_EQ(crane.data.state->hoistLength, kMinHoistLength);
    }
}

// Bursts of full stick (once or three times over) and of anything between, random buttons and
// slider, now and then a Reset; each held for up to 400 ticks.
class HarshOperator {
public:
    explicit HarshOperator(std::uint64_t seed) : random_(seed) {}
    OperatorInput Next(std::int64_t tick) {
        input_.reset = false;
        if (tick >= nextChange_) {
            if (Uniform() < 0.5) {
                const double size = Uniform() < 0.5 ? 3.0 : 1.0;
                input_.x = (Uniform() < 0.5 ? -size : size);
                input_.y = (Uniform() < 0.5 ? -size : size);
            } else {
                input_.x = Uniform() * 2 - 1;
                input_.y = Uniform() * 2 - 1;
            }
            input_.slider = static_cast<std::int32_t>(random_() % (2 * kSkewSliderLimit + 1)) -
                            kSkewSliderLimit;
            for (std::int32_t& button : input_.buttons) {
                button = static_cast<std::int32_t>(random_() % 2);
            }
            input_.reset = random_() % 100 == 0;
            nextChange_ = tick + 1 + static_cast<std::int64_t>(random_() % 400);
        }
        return input_;
    }

private:
    // From the generator's raw output, so the run is the same with every standard library.
    double Uniform() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

    std::mt19937_64 random_;
    OperatorInput input_;
    std::int64_t nextChange_ = 1;
};

class HarshOperation : public ::testing::TestWithParam<std::int32_t> {};

INSTANTIATE_TEST_SUITE_P(ActiveWhileHeldOrReleased, HarshOperation, ::testing::Values(1, 0));

TEST_P(HarshOperation, AMillionTicksWithEveryControllerStayFinite) {
    Crane crane;
    crane.params.swing = 1;
    crane.params.skew = 2;
    crane.params.sway = 3;
    crane.params.swingMode = crane.params.skewMode = crane.params.swayMode = GetParam();
    HarshOperator harsh(2026 + static_cast<std::uint64_t>(GetParam()));
    for (std::int64_t tick = 1; tick <= 1000000; ++tick) {
        crane.Tick(harsh.Next(tick));
        if (tick % 1000 == 0) {
            ASSERT_TRUE(crane.Finite()) << "by tick " << tick;
        }
    }
}

}  // namespace
