// The load as a rigid body, under both models: free fall on slack cables, rest in balance, the
// angle limit and the first sub-step under a moment.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "math/rotation.h"
#include "sim/cable_forces.h"
#include "sim/load_dynamics.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;

void SetVector(math::matrixT& m, double x, double y, double z) {
    m(0, 0) = x;
    m(1, 0) = y;
    m(2, 0) = z;
}

constexpr SimulationModel kClassic = SimulationModel::kClassic;
constexpr SimulationModel kStable = SimulationModel::kStable;

class LoadDynamics : public ::testing::TestWithParam<SimulationModel> {};

INSTANTIATE_TEST_SUITE_P(BothModels, LoadDynamics, ::testing::Values(kStable, kClassic),
                         [](const auto& info) { return std::string(ModelName(info.param)); });

TEST_P(LoadDynamics, OnSlackCablesTheLoadFallsWithGravityLessDamping) {
    simtest::InitialisedCrane crane;
    CraneState& s = crane.state;
    // Lifted by a metre: every cable slack.
    s.loadPos(2, 0) = s.loadPos(2, 0) + 1.0;
    SetVector(s.loadVel, 0.2, 0.0, -0.5);
    s.loadVelPrev = s.loadVel;
    UpdateCableForces(s, crane.params, kDt);
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_LT(s.elongation(0, j), 0.0);
    }
    const double z0 = s.loadPos(2, 0);
    IntegrateLoad(s, kDt, GetParam());
    const double damping = (18 / (25.0 + 25.0)) * kDt;
    const double az = -9.81 - damping * -0.5;
    EXPECT_EQ(s.loadAcc(0, 0), 0.0 - damping * 0.2);
    EXPECT_EQ(s.loadAcc(1, 0), 0.0);
    EXPECT_EQ(s.loadAcc(2, 0), az);
    if (GetParam() == kStable) {
        // The new acceleration moves the velocity, the new velocity the position.
        const double vz = -0.5 + az * kDt;
        EXPECT_EQ(s.loadVel(2, 0), vz);
        EXPECT_EQ(s.loadPos(2, 0), z0 + vz * kDt);
    } else {
        // Averaged with the sub-step before: its acceleration was 0 at the start.
        const double vz = -0.5 + ((0.0 + az) * 0.5) * kDt;
        EXPECT_EQ(s.loadVel(2, 0), vz);
        EXPECT_EQ(s.loadPos(2, 0), z0 + ((-0.5 + vz) * 0.5) * kDt);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.moment(i, 0), 0.0);
    }
}

// Vertical cables, the load centred and unturned, its mass matching the cables' pull.
struct BalancedLoad : simtest::InitialisedCrane {
    BalancedLoad() : InitialisedCrane(simtest::VerticalLayout()) {
        simtest::BalanceHangingLoad(state, params);
    }
};

TEST_P(LoadDynamics, BalancedHangingLoadStaysAtRest) {
    BalancedLoad load;
    CraneState& s = load.state;
    const double x0 = s.loadPos(0, 0);
    const double y0 = s.loadPos(1, 0);
    const double z0 = s.loadPos(2, 0);
    for (int n = 0; n < 3000; ++n) {
        UpdateCableForces(s, load.params, kDt);
        IntegrateLoad(s, kDt, GetParam());
    }
    EXPECT_NEAR(s.loadPos(0, 0), x0, 1e-12);
    EXPECT_NEAR(s.loadPos(1, 0), y0, 1e-12);
    EXPECT_NEAR(s.loadPos(2, 0), z0, 1e-9);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.angles(i, 0), 0.0, 1e-12) << i;
        EXPECT_NEAR(s.loadVel(i, 0), 0.0, 1e-9) << i;
    }
}

// A load turning at 1 rad/s about one axis, 0.01 rad short of the limit, without a moment.
struct TurningLoad : simtest::InitialisedCrane {
    explicit TurningLoad(std::uint32_t axis) {
        SetVector(state.angles, 0, 0, 0);
        state.angles(axis, 0) = 1.19;
        SetVector(state.omega, 0, 0, 0);
        state.omega(axis, 0) = 1.0;
        SetVector(state.moment, 0, 0, 0);
        SetVector(state.omegaDotPrev, 0, 0, 0);
        state.angleRatesPrev = state.omega;
        state.rotationMatrix = math::rotation_matrix(state.angles);
    }
};

class AngleLimit : public ::testing::TestWithParam<std::uint32_t> {};

INSTANTIATE_TEST_SUITE_P(PhiThetaPsi, AngleLimit, ::testing::Values(0u, 1u, 2u));

TEST_P(AngleLimit, ClassicHoldsTheAngleWhileItsRatePersists) {
    const std::uint32_t axis = GetParam();
    TurningLoad load(axis);
    CraneState& s = load.state;
    for (int n = 0; n < 5; ++n) {
        IntegrateLoad(s, kDt, kClassic);
        EXPECT_EQ(s.angles(axis, 0), 1.2) << n;
        EXPECT_GT(s.omega(axis, 0), 0.9) << n;
    }
    // Turning the rate back: the angle leaves the limit once the trapezoid's mean turns.
    s.omega(axis, 0) = -1.0;
    IntegrateLoad(s, kDt, kClassic);
    IntegrateLoad(s, kDt, kClassic);
    EXPECT_LT(s.angles(axis, 0), 1.2);
    // The same at the lower limit.
    s.angles(axis, 0) = -1.19;
    for (int n = 0; n < 5; ++n) {
        IntegrateLoad(s, kDt, kClassic);
    }
    EXPECT_EQ(s.angles(axis, 0), -1.2);
}

TEST_P(AngleLimit, StableTakesAwayTheRateThatDrivesTheAngleOut) {
    const std::uint32_t axis = GetParam();
    TurningLoad load(axis);
    CraneState& s = load.state;
    IntegrateLoad(s, kDt, kStable);
    EXPECT_EQ(s.angles(axis, 0), 1.2);
    // At these angles the angle's rate is omega about the same axis: all of it goes.
    EXPECT_EQ(s.omega(axis, 0), 0.0);
    IntegrateLoad(s, kDt, kStable);
    EXPECT_EQ(s.angles(axis, 0), 1.2);
    // A rate back inward is kept, and the angle leaves the limit at once.
    s.omega(axis, 0) = -1.0;
    IntegrateLoad(s, kDt, kStable);
    EXPECT_LT(s.angles(axis, 0), 1.2);
    EXPECT_LT(s.omega(axis, 0), -0.99);
}

TEST(LoadDynamics, StableLimitLeavesTheOtherAnglesTheirRates) {
    // Rolled near the limit, pitched and skewed: the roll's rate mixes all three omegas.
    simtest::InitialisedCrane crane;
    CraneState& s = crane.state;
    SetVector(s.angles, 1.19, 0.4, 0.3);
    SetVector(s.omega, 1.0, 0.5, -0.2);
    SetVector(s.moment, 0, 0, 0);
    s.rotationMatrix = math::rotation_matrix(s.angles);
    IntegrateLoad(s, kDt, kStable);
    EXPECT_EQ(s.angles(0, 0), 1.2);
    // Taken away along the roll's row of the rate matrix, at the angles before the limit.
    math::matrixT unlimited = s.angles;
    unlimited(0, 0) = 1.19 + s.angleRates(0, 0) * kDt;
    math::matrixT T = math::yaw_tilt_axes(unlimited);
    math::matrixT rates = T * s.omega;
    EXPECT_NEAR(rates(0, 0), 0.0, 1e-15);
    // Pitch and skew were not limited: they moved by their own rates.
    EXPECT_EQ(s.angles(1, 0), 0.4 + s.angleRates(1, 0) * kDt);
    EXPECT_EQ(s.angles(2, 0), 0.3 + s.angleRates(2, 0) * kDt);
    EXPECT_GT(s.angleRates(0, 0), 0.5);
}

TEST_P(LoadDynamics, FirstSubStepFromRestUnderASkewMoment) {
    simtest::InitialisedCrane crane;
    CraneState& s = crane.state;
    SetVector(s.angles, 0, 0, 0.3);
    s.rotationMatrix = math::rotation_matrix(s.angles);
    SetVector(s.moment, 0, 0, 5000.0);
    SetVector(s.totalForce, 0, 0, 0);
    IntegrateLoad(s, kDt, GetParam());
    const double omegaDot = 5000.0 / s.inertia(2, 0);
    EXPECT_EQ(s.omegaDot(0, 0), 0.0);
    EXPECT_EQ(s.omegaDot(1, 0), 0.0);
    EXPECT_EQ(s.omegaDot(2, 0), omegaDot);
    EXPECT_EQ(s.omegaDotPrev(2, 0), omegaDot);
    EXPECT_EQ(s.angleRatesPrev(2, 0), s.omega(2, 0));
    if (GetParam() == kStable) {
        // 5000 / 281285.33 x 0.02 = 3.5551e-4 rad/s: all of the new acceleration at once.
        EXPECT_EQ(s.omega(2, 0), omegaDot * kDt);
        EXPECT_NEAR(s.omega(2, 0), 3.5551e-4, 1e-8);
        EXPECT_EQ(s.angles(2, 0), 0.3 + s.omega(2, 0) * kDt);
    } else {
        // By the trapezoid rule with a previous value of 0: half of it.
        EXPECT_EQ(s.omega(2, 0), (omegaDot * 0.5) * kDt);
        EXPECT_EQ(s.angles(2, 0), 0.3 + (s.omega(2, 0) * 0.5) * kDt);
    }
}

TEST_P(LoadDynamics, MassChangeAltersTheTranslationButNotTheRotation) {
    BalancedLoad light;
    BalancedLoad heavy;
    heavy.state.simMass = light.state.simMass * 2;
    for (BalancedLoad* load : {&light, &heavy}) {
        load->state.wagonPos = 0.1;
        load->state.wagonShift = 0.2;
        UpdateCableForces(load->state, load->params, kDt);
        IntegrateLoad(load->state, kDt, GetParam());
    }
    EXPECT_NEAR(heavy.state.loadAcc(1, 0), light.state.loadAcc(1, 0) / 2, 1e-12);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heavy.state.omega(i, 0), light.state.omega(i, 0)) << i;
    }
}

}  // namespace
