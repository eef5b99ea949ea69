// The load as a rigid body: free fall on slack cables, rest in balance, the angle limit and the
// first sub-step under a moment.
#include <cmath>
#include <cstdint>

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

CraneParameters VerticalLayout() {
    CraneParameters p = simtest::DefaultParameters();
    p.a12 = p.c12;
    p.a23 = p.c23;
    p.a14 = p.c14;
    return p;
}

TEST(LoadDynamics, OnSlackCablesTheLoadFallsWithGravityLessDamping) {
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
    IntegrateLoad(s, kDt);
    const double damping = (18 / (25.0 + 25.0)) * kDt;
    EXPECT_EQ(s.loadAcc(0, 0), 0.0 - damping * 0.2);
    EXPECT_EQ(s.loadAcc(1, 0), 0.0);
    EXPECT_EQ(s.loadAcc(2, 0), -9.81 - damping * -0.5);
    EXPECT_LT(s.loadPos(2, 0), z0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.moment(i, 0), 0.0);
    }
}

// Vertical cables, the load centred and unturned, its mass matching the cables' pull.
struct BalancedLoad : simtest::InitialisedCrane {
    BalancedLoad() : InitialisedCrane(VerticalLayout()) {
        SetVector(state.angles, 0, 0, 0);
        state.loadPos(1, 0) = 0;
        UpdateCableForces(state, params, kDt);
        UpdateCableForces(state, params, kDt);
        state.simMass = state.totalForce(2, 0) / kGravity;
    }
};

TEST(LoadDynamics, BalancedHangingLoadStaysAtRest) {
    BalancedLoad load;
    CraneState& s = load.state;
    const double x0 = s.loadPos(0, 0);
    const double y0 = s.loadPos(1, 0);
    const double z0 = s.loadPos(2, 0);
    for (int n = 0; n < 3000; ++n) {
        UpdateCableForces(s, load.params, kDt);
        IntegrateLoad(s, kDt);
    }
    EXPECT_NEAR(s.loadPos(0, 0), x0, 1e-12);
    EXPECT_NEAR(s.loadPos(1, 0), y0, 1e-12);
    EXPECT_NEAR(s.loadPos(2, 0), z0, 1e-9);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.angles(i, 0), 0.0, 1e-12) << i;
        EXPECT_NEAR(s.loadVel(i, 0), 0.0, 1e-9) << i;
    }
}

class AngleLimit : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(AngleLimit, HoldsTheAngleWhileItsRatePersists) {
    const std::uint32_t axis = GetParam();
    simtest::InitialisedCrane crane;
    CraneState& s = crane.state;
    SetVector(s.angles, 0, 0, 0);
    s.angles(axis, 0) = 1.19;
    SetVector(s.omega, 0, 0, 0);
    s.omega(axis, 0) = 1.0;
    SetVector(s.moment, 0, 0, 0);
    SetVector(s.omegaDotPrev, 0, 0, 0);
    s.angleRatesPrev = s.omega;
    s.rotationMatrix = math::rotation_matrix(s.angles);
    for (int n = 0; n < 5; ++n) {
        IntegrateLoad(s, kDt);
        EXPECT_EQ(s.angles(axis, 0), 1.2) << n;
        EXPECT_GT(s.omega(axis, 0), 0.9) << n;
    }
    // Turning the rate back: the angle leaves the limit once the trapezoid's mean turns.
    s.omega(axis, 0) = -1.0;
    IntegrateLoad(s, kDt);
    IntegrateLoad(s, kDt);
    EXPECT_LT(s.angles(axis, 0), 1.2);
    // The same at the lower limit.
    s.angles(axis, 0) = -1.19;
    for (int n = 0; n < 5; ++n) {
        IntegrateLoad(s, kDt);
    }
    EXPECT_EQ(s.angles(axis, 0), -1.2);
}

INSTANTIATE_TEST_SUITE_P(PhiThetaPsi, AngleLimit, ::testing::Values(0u, 1u, 2u));

TEST(LoadDynamics, FirstSubStepFromRestUnderASkewMoment) {
    simtest::InitialisedCrane crane;
    CraneState& s = crane.state;
    SetVector(s.angles, 0, 0, 0.3);
    s.rotationMatrix = math::rotation_matrix(s.angles);
    SetVector(s.moment, 0, 0, 5000.0);
    SetVector(s.totalForce, 0, 0, 0);
    IntegrateLoad(s, kDt);
    const double omegaDot = 5000.0 / s.inertia(2, 0);
    EXPECT_EQ(s.omegaDot(0, 0), 0.0);
    EXPECT_EQ(s.omegaDot(1, 0), 0.0);
    EXPECT_EQ(s.omegaDot(2, 0), omegaDot);
    EXPECT_EQ(s.omega(2, 0), (omegaDot * 0.5) * kDt);
    EXPECT_EQ(s.omegaDotPrev(2, 0), omegaDot);
    EXPECT_EQ(s.angleRatesPrev(2, 0), s.omega(2, 0));
    EXPECT_EQ(s.angles(2, 0), 0.3 + (s.omega(2, 0) * 0.5) * kDt);
}

TEST(LoadDynamics, MassChangeAltersTheTranslationButNotTheRotation) {
    BalancedLoad light;
    BalancedLoad heavy;
    heavy.state.simMass = light.state.simMass * 2;
    for (BalancedLoad* load : {&light, &heavy}) {
        load->state.wagonPos = 0.1;
        load->state.wagonShift = 0.2;
        UpdateCableForces(load->state, load->params, kDt);
        IntegrateLoad(load->state, kDt);
    }
    EXPECT_NEAR(heavy.state.loadAcc(1, 0), light.state.loadAcc(1, 0) / 2, 1e-12);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heavy.state.omega(i, 0), light.state.omega(i, 0)) << i;
    }
}

}  // namespace
