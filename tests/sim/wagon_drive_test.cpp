// The skew wagon drive: manual runs to the slider's target, the controller's filtered
// acceleration, the speed limit, the braking zones and the end stops.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

using simtest::kDt;

// A sub-step on 25 m cables with the initial pose's inertia factor.
WagonDriveInput Input(double skewAngle, double skewCommand, bool automatic, double wagonPos,
                      double wagonSpeed) {
    WagonDriveInput input;
    input.dt = kDt;
    input.skewAngle = skewAngle;
    input.skewCommand = skewCommand;
    input.automatic = automatic;
    input.wagonPos = wagonPos;
    input.wagonSpeed = wagonSpeed;
    for (double& length : input.cableLengths) {
        length = 25.0;
    }
    input.skewInertiaFactor = 1.3514;
    return input;
}

// The drive alone, with the caller's integration of the wagon offset, as one sub-step does it.
struct Wagons {
    Wagons() : params(simtest::DefaultParameters()) { FillSkewHistory(estimator, 0.0); }

    double Step(double skewCommand, bool automatic, double skewAngle = 0.0) {
        speed = WagonDrive(memory, estimator, params,
                           Input(skewAngle, skewCommand, automatic, pos, speed));
        pos = speed * kDt + pos;
        return speed;
    }

    CraneParameters params;
    WagonDriveMemory memory;
    SkewEstimator estimator;
    double pos = 0;
    double speed = 0;
};

TEST(WagonDrive, ManualAtRestWithNoCommandStaysAtRest) {
    Wagons wagons;
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(wagons.Step(0.0, false), 0.0);
    }
    EXPECT_EQ(wagons.pos, 0.0);
    EXPECT_EQ(wagons.memory.acceleration, 0.0);
}

TEST(WagonDrive, ManualTenDegreesRampsBrakesAndHaltsJustPastTheTarget) {
    Wagons wagons;
    const double command = simtest::ToRadians(10);
    const double target = command * 2.79;
    EXPECT_NEAR(target, 0.4869469, 1e-7);
    // Up by 0.03 m/s per sub-step until the braking curve is lower.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_NEAR(wagons.Step(command, false), 0.03 * n, 1e-12) << n;
    }
    double top = 0;
    int steps = 5;
    while (wagons.speed != 0.0 && steps < 1000) {
        const double before = wagons.pos;
        const double v = wagons.Step(command, false);
        top = std::max(top, v);
        if (v != 0.0) {
            EXPECT_LE(v, std::sqrt(std::fabs(before - target) * 2) + 1e-15);
        }
        ++steps;
    }
    EXPECT_LE(top, 0.5);
    EXPECT_NEAR(wagons.pos, 0.4870484, 1e-7);
    // Halted for good.
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(wagons.Step(command, false), 0.0);
    }
    EXPECT_NEAR(wagons.pos, 0.4870484, 1e-7);
}

TEST(WagonDrive, ControllerForceIsLimitedAndFiltered) {
    Wagons wagons;
    // With the estimates at 0 and the wagons at 0, a wagon speed of -0.3 gives u = 3000, so
    // ac = 2, limited to wxAccel = 1.5.
    const double wagonSpeed = -0.3;
    double expected = 0;
    double velocity = 0;
    for (int n = 0; n < 6; ++n) {
        const double previous = expected;
        expected = 1.5 * 0.4 + previous * 0.6;
        velocity = ((previous + expected) * 0.5) * kDt + velocity;
        const double v = WagonDrive(wagons.memory, wagons.estimator, wagons.params,
                                    Input(0.0, 0.0, true, 0.0, wagonSpeed));
        EXPECT_EQ(wagons.memory.acceleration, expected) << n;
        EXPECT_EQ(v, velocity) << n;
    }
    EXPECT_NEAR(wagons.memory.acceleration, 1.5 * (1 - std::pow(0.6, 6)), 1e-12);
}

TEST(WagonDrive, SpeedAboveTheLimitIsCutAndTheAccelerationDropped) {
    Wagons wagons;
    wagons.memory.velocity = 0.49;
    wagons.memory.acceleration = 1.0;
    const double v = WagonDrive(wagons.memory, wagons.estimator, wagons.params,
                                Input(0.0, 0.3, false, -0.4, 0.49));
    EXPECT_EQ(v, 0.5);
    EXPECT_EQ(wagons.memory.acceleration, 0.0);
    // The same in automatic mode.
    wagons.memory.velocity = 0.5;
    wagons.memory.acceleration = 1.5;
    EXPECT_EQ(WagonDrive(wagons.memory, wagons.estimator, wagons.params,
                         Input(0.0, 0.0, true, 0.0, -0.5)),
              0.5);
    EXPECT_EQ(wagons.memory.acceleration, 0.0);
}

// One row: wagon offset, remembered speed, command, and the speed the drive returns.
struct EndCase {
    double pos;
    double velocity;
    double command;
    bool automatic;
    double expected;
};

class WagonEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(WagonEnds, BrakeNearTheEndsAndStopBeyondThem) {
    const EndCase& c = GetParam();
    Wagons wagons;
    wagons.memory.velocity = c.velocity;
    const double v = WagonDrive(wagons.memory, wagons.estimator, wagons.params,
                                Input(0.0, c.command, c.automatic, c.pos, c.velocity));
    EXPECT_NEAR(v, c.expected, 1e-15);
    EXPECT_EQ(wagons.memory.velocity, v);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WagonEnds,
    ::testing::Values(
        // Upper braking zone: 2 sqrt(0.5 - 0.45) is below the 0.45 + 0.03 the ramp would give.
        EndCase{0.45, 0.45, 1.0, false, 2 * std::sqrt(0.5 - 0.45)},
        // Lower braking zone, the mirror image.
        EndCase{-0.45, -0.45, -1.0, false, -2 * std::sqrt(0.5 - 0.45)},
        // Beyond the end the drive refuses to go further out ...
        EndCase{0.55, 0.2, 1.0, false, 0.0}, EndCase{-0.55, -0.2, -1.0, false, 0.0},
        EndCase{0.55, 0.2, 0.0, true, 0.0},
        // ... but allows motion back toward the centre.
        EndCase{0.55, 0.0, 0.0, false, -0.03}, EndCase{-0.55, 0.0, 0.0, false, 0.03}));

TEST(WagonDrive, MemoryThatIsNotANumberRestartsFromRest) {
    Wagons wagons;
    wagons.memory.velocity = std::numeric_limits<double>::quiet_NaN();
    wagons.memory.acceleration = std::numeric_limits<double>::infinity();
    EXPECT_EQ(wagons.Step(0.0, false), 0.0);
    EXPECT_EQ(wagons.memory.velocity, 0.0);
    EXPECT_EQ(wagons.memory.acceleration, 0.0);
}

TEST(WagonDrive, AdvancesTheSkewEstimatorInBothModes) {
    Wagons wagons;
    wagons.Step(0.0, false, 0.01);
    EXPECT_EQ(wagons.estimator.history[0], 0.01);
    wagons.Step(0.0, true, 0.02);
    EXPECT_EQ(wagons.estimator.history[0], 0.02);
    EXPECT_EQ(wagons.estimator.history[1], 0.01);
}

}  // namespace
