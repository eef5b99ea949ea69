// The cable force rule and the cable geometry: tension along each cable, slack cables, moments
// from a wagon offset, the lateral wagon shift.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/cable_forces.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;

// The load centred below the trolley, unturned, hanging so that every cable is stretched by
// `stretch`, with a zero stretch rate (the geometry evaluated twice).
struct CentredLoad : simtest::InitialisedCrane {
    explicit CentredLoad(double stretch, CraneParameters p = simtest::VerticalLayout())
        : InitialisedCrane(p) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            state.angles(i, 0) = 0;
        }
        state.loadPos(1, 0) = 0;
        state.loadPos(2, 0) = kAnchorHeight - (25 + stretch) - 1.22;
        UpdateCableForces(state, params, kDt);
        UpdateCableForces(state, params, kDt);
    }
};

TEST(CableForces, VerticalCablesPullStraightUpWithNoMoment) {
    CentredLoad load(0.1);
    CraneState& s = load.state;
    double sumZ = 0;
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double e = s.elongation(0, j);
        EXPECT_NEAR(e, 0.1, 1e-12);
        EXPECT_EQ(s.elongationRate(0, j), 0.0);
        EXPECT_EQ(s.cableForces(0, j), 0.0);
        EXPECT_EQ(s.cableForces(1, j), 0.0);
        EXPECT_NEAR(s.cableForces(2, j), 0.5774 * 2.0e7 * e / s.cableLengths(0, j), 1e-6);
        sumZ = sumZ + s.cableForces(2, j);
    }
    EXPECT_NEAR(s.totalForce(2, 0), sumZ, 1e-9);
    EXPECT_EQ(s.totalForce(0, 0), 0.0);
    EXPECT_EQ(s.totalForce(1, 0), 0.0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.moment(i, 0), 0.0, 1e-9) << i;
    }
}

TEST(CableForces, DefaultLayoutIsMirrorSymmetricAcrossTheTrolley) {
    CentredLoad load(0.1, simtest::DefaultParameters());
    // Mirrored in y: no net lateral force, no roll or skew moment.
    EXPECT_NEAR(load.state.totalForce(1, 0), 0.0, 1e-9);
    EXPECT_NEAR(load.state.moment(0, 0), 0.0, 1e-9);
    EXPECT_NEAR(load.state.moment(2, 0), 0.0, 1e-9);
}

// One row: elongation, elongation rate, and whether the cable carries a force.
struct RuleCase {
    double e;
    double v;
    bool pulls;
};

class CableForceRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CableForceRule, OnlyAStretchedCableCarriesForce) {
    CentredLoad load(0.1);
    CraneState& s = load.state;
    const RuleCase& c = GetParam();
    s.elongation(0, 2) = c.e;
    s.elongationRate(0, 2) = c.v;
    ApplyCableForceRule(s, load.params);
    const double L = s.cableLengths(0, 2);
    const double t = (((c.e * 2.0e7) + (c.v * 2.0e6)) * 0.5774) / L / L;
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.cableForces(i, 2), c.pulls ? t * s.cableVectors(i, 2) : 0.0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CableForceRule,
                         ::testing::Values(RuleCase{0.05, 0.0, true}, RuleCase{0.05, 0.2, true},
                                           RuleCase{1e-9, 0.0, true}, RuleCase{0.0, 0.0, false},
                                           RuleCase{0.0, 0.5, false}, RuleCase{-0.01, 1.0, false},
                                           RuleCase{-0.01, -1.0, false}));

TEST(CableForces, WagonOffsetTurnsTheLoadPositivelyWithNoNetPull) {
    CentredLoad load(0.1);
    load.state.wagonPos = 0.1;
    UpdateCableForces(load.state, load.params, kDt);
    CraneState& s = load.state;
    // Cables 1 and 2 lean toward +x, cables 3 and 4 toward -x.
    EXPECT_GT(s.cableForces(0, 0), 0.0);
    EXPECT_GT(s.cableForces(0, 1), 0.0);
    EXPECT_LT(s.cableForces(0, 2), 0.0);
    EXPECT_LT(s.cableForces(0, 3), 0.0);
    EXPECT_GT(s.moment(2, 0), 100.0);
    EXPECT_NEAR(s.totalForce(0, 0), 0.0, 1e-9);
    EXPECT_NEAR(s.totalForce(1, 0), 0.0, 1e-9);
}

TEST(CableForces, WagonShiftMovesEveryAnchorSideways) {
    CentredLoad load(0.1);
    const math::matrixT before = load.state.topPoints;
    load.state.wagonShift = 0.3;
    UpdateCableForces(load.state, load.params, kDt);
    math::matrixT expected = before;
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(load.state.topPoints(0, j), expected(0, j));
        EXPECT_NEAR(load.state.topPoints(1, j), expected(1, j) + 0.3, 1e-15);
        EXPECT_EQ(load.state.topPoints(2, j), kAnchorHeight);
        // The load is pulled toward the shift.
        EXPECT_GT(load.state.cableForces(1, j), 0.0);
    }
}

TEST(CableForces, PayingOutTheHoistShowsAsANegativeStretchRate) {
    CentredLoad load(0.1);
    load.state.cableLengthA = load.state.cableLengthB = 25.05;
    UpdateCableForces(load.state, load.params, kDt);
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_NEAR(load.state.elongation(0, j), 0.05, 1e-12);
        EXPECT_NEAR(load.state.elongationRate(0, j), -0.05 / kDt, 1e-9);
        // Damping outweighs the stretch: the rule still applies it, the pull turns negative.
        EXPECT_LT(load.state.cableForces(2, j), 0.0);
    }
}

TEST(CableForces, ElongationRateIsTheDifferenceTimesTheReciprocalOfDt) {
    CentredLoad load(0.1);
    const double dt = 0.03;  // 1 / 0.03 is not exact
    math::matrixT previous = load.state.elongationPrev;
    load.state.loadPos(2, 0) = load.state.loadPos(2, 0) - 0.001;
    UpdateCableForces(load.state, load.params, dt);
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double difference = load.state.elongation(0, j) - previous(0, j);
        EXPECT_EQ(load.state.elongationRate(0, j), (1.0 / dt) * difference);
        EXPECT_EQ(load.state.elongationPrev(0, j), load.state.elongation(0, j));
    }
}

}  // namespace
