// The initial pose: static elongation, load position, inertia, and what a reset keeps.
#include <cmath>

#include <gtest/gtest.h>

#include "sim/simulation_step.h"
#include "sim/trace_row.h"
#include "sim_test_support.h"

namespace {

using simtest::InitialisedCrane;

// Checks what InitialiseCraneState writes into the crane state and the skew estimator, on a new
// crane, on one being reset and from a given pose. The first tests compare a freshly initialised
// crane with figures worked out by hand. The reset test fills a used state with NaN, initialises
// it again and compares it with a copy taken beforehand. The last two pass an InitialPose, once
// through CraneData and SimulationStep and once directly, to show that everything derived follows
// from the pose.
TEST(InitialPose, DefaultStiffnessGivesTheWorkedStaticElongationAndPose) {
    InitialisedCrane crane;
    CraneState& s = crane.state;
    for (std::uint32_t n = 0; n < 4; ++n) {
        // 20000 kg x 0.475 x 9.81 = 93195 N on a cable; divided by a ks of 2.0e7 and multiplied by
        // the 25 m of cable, this gives 0.11649375 m.
        EXPECT_NEAR(s.elongationPrev(0, n), 0.11649375, 1e-15);
        EXPECT_EQ(s.elongation(0, n), s.elongationPrev(0, n));
        EXPECT_EQ(s.elongationRate(0, n), 0.0);
    }
    EXPECT_EQ(s.loadPos(0, 0), 10.0);
    EXPECT_EQ(s.loadPos(1, 0), 2.0);
    // Without stretch the load would be at 19.28; the static elongation lowers it by 0.11649375.
    EXPECT_NEAR(s.loadPos(2, 0), 19.16350625, 1e-12);
    EXPECT_NEAR(s.inertia(0, 0), 281285.33, 0.01);
    EXPECT_NEAR(s.inertia(1, 0), 19845.33, 0.01);
    EXPECT_NEAR(s.inertia(2, 0), 281285.33, 0.01);
    EXPECT_EQ(s.angles(0, 0), 0.0);
    EXPECT_EQ(s.angles(1, 0), 0.0);
    EXPECT_EQ(s.angles(2, 0), 0.0872664626);
    EXPECT_EQ(s.swingAngle, 0.0);
    EXPECT_EQ(s.trolleyPos, 10.0);
    EXPECT_EQ(s.hoistLength, 25.0);
    EXPECT_EQ(s.simMass, 20000.0);
}

// The columns go round the rectangle in the same order in both layouts: (-x, -y), (+x, -y), (+x,
// +y), (-x, +y). Column n therefore has to mean the same cable in topPoints, attachLocal and
// cableForces. The top points move with the trolley at x = 10, while the attachments are relative
// to the load.
TEST(InitialPose, CableLayoutAndAttachmentsFollowTheCabling) {
    InitialisedCrane crane;
    CraneState& s = crane.state;
    const double topX[4] = {10 - 0.65, 10 + 0.65, 10 + 0.65, 10 - 0.65};
    const double topY[4] = {-2.69, -2.89, 2.89, 2.69};
    const double attachX[4] = {-0.4, 0.4, 0.4, -0.4};
    const double attachY[4] = {-2.675, -2.775, 2.775, 2.675};
    for (std::uint32_t n = 0; n < 4; ++n) {
        EXPECT_NEAR(s.topPoints(0, n), topX[n], 1e-14) << n;
        EXPECT_NEAR(s.topPoints(1, n), topY[n], 1e-14) << n;
        EXPECT_EQ(s.topPoints(2, n), kAnchorHeight);
        EXPECT_NEAR(s.attachLocal(0, n), attachX[n], 1e-15) << n;
        EXPECT_NEAR(s.attachLocal(1, n), attachY[n], 1e-15) << n;
        EXPECT_NEAR(s.attachLocal(2, n), 0.72, 1e-15) << n;
        // Every cable starts stretched, so every cable pulls up.
        EXPECT_GT(s.cableForces(2, n), 0.0) << n;
    }
}

// Elongation goes with 1 / ks, so twice the default stiffness halves it to 0.058246875 m, and the
// load hangs higher by exactly what the cables no longer stretch.
TEST(InitialPose, StifferCablesLiftTheLoad) {
    CraneParameters stiff = simtest::DefaultParameters();
    stiff.ks = 4.0e7;
    InitialisedCrane soft;
    InitialisedCrane hard(stiff);
    EXPECT_NEAR(hard.state.elongationPrev(0, 0), 0.11649375 / 2, 1e-15);
    EXPECT_NEAR(hard.state.loadPos(2, 0) - soft.state.loadPos(2, 0), 0.11649375 / 2, 1e-12);
}

TEST(InitialPose, ResetKeepsWagonShiftAndRestoresEverythingElse) {
    InitialisedCrane crane;
    CraneState& s = crane.state;
    // Must be taken before the fields are overwritten below, as it is the reference for the
    // comparison after the reset.
    const CraneState fresh = s;
    // A runaway state: everything not a number.
    const double nan = std::nan("");
    s.wagonShift = 0.25;
    // NaN spreads through arithmetic and equals nothing, not even itself. A reset that computed
    // from an old value, instead of setting it first, would leave NaN in the matrices compared
    // below.
    s.trolleyDrivePos = s.trolleySpeed = s.hoistLength = s.hoistSpeed = s.simMass = nan;
    s.trolleyPos = s.cableLengthA = s.cableLengthB = s.wagonPos = s.wagonSpeed = nan;
    s.swingAngle = s.swingRate = nan;
    s.skewControlActive = true;
    // The order matters: element k here is compared with element k of fresh_matrices, so a matrix
    // added to one list needs the same place in the other. The k printed on failure is the index
    // into this list.
    math::matrixT* matrices[] = {
        &s.cgOffset,     &s.loadPos,        &s.loadVel,        &s.loadVelPrev,    &s.loadAcc,
        &s.loadAccPrev,  &s.angles,         &s.angleRates,     &s.angleRatesPrev, &s.omega,
        &s.omegaDot,     &s.omegaDotPrev,   &s.inertiaFactors, &s.inertia,        &s.attachLocal,
        &s.topPoints,    &s.rotationMatrix, &s.attachRotated,  &s.loadPoints,     &s.cableVectors,
        &s.cableLengths, &s.elongation,     &s.elongationPrev, &s.elongationRate, &s.cableForces,
        &s.totalForce,   &s.moment};
    for (math::matrixT* m : matrices) {
        for (std::uint32_t i = 0; i < m->rows(); ++i) {
            for (std::uint32_t j = 0; j < m->cols(); ++j) {
                (*m)(i, j) = nan;
            }
        }
    }
    for (double& h : crane.estimator.history) {
        h = nan;
    }
    crane.estimator.skewAngleEstimate = crane.estimator.skewRateEstimate = nan;
    InitialiseCraneState(s, crane.estimator, crane.params);

    EXPECT_EQ(s.wagonShift, 0.25);
    // A copy that is not const, because the list below holds pointers through which the matrices
    // could be changed.
    CraneState expected = fresh;
    EXPECT_EQ(s.trolleyDrivePos, expected.trolleyDrivePos);
    EXPECT_EQ(s.trolleySpeed, 0.0);
    EXPECT_EQ(s.hoistSpeed, 0.0);
    EXPECT_EQ(s.wagonPos, 0.0);
    EXPECT_EQ(s.wagonSpeed, 0.0);
    EXPECT_EQ(s.swingRate, 0.0);
    EXPECT_FALSE(s.skewControlActive);
    math::matrixT* fresh_matrices[] = {
        &expected.cgOffset,       &expected.loadPos,        &expected.loadVel,
        &expected.loadVelPrev,    &expected.loadAcc,        &expected.loadAccPrev,
        &expected.angles,         &expected.angleRates,     &expected.angleRatesPrev,
        &expected.omega,          &expected.omegaDot,       &expected.omegaDotPrev,
        &expected.inertiaFactors, &expected.inertia,        &expected.attachLocal,
        &expected.topPoints,      &expected.rotationMatrix, &expected.attachRotated,
        &expected.loadPoints,     &expected.cableVectors,   &expected.cableLengths,
        &expected.elongation,     &expected.elongationPrev, &expected.elongationRate,
        &expected.cableForces,    &expected.totalForce,     &expected.moment};
    // Exact equality is right here: the same calculation on the same parameters gives the same
    // bits, and any leftover NaN fails.
    for (std::size_t k = 0; k < std::size(matrices); ++k) {
        for (std::uint32_t i = 0; i < matrices[k]->rows(); ++i) {
            for (std::uint32_t j = 0; j < matrices[k]->cols(); ++j) {
                EXPECT_EQ((*matrices[k])(i, j), (*fresh_matrices[k])(i, j)) << k << " " << i << j;
            }
        }
    }
    // Every entry takes the starting skew, so nothing of the motion before the reset remains in
    // the history.
    for (double h : crane.estimator.history) {
        EXPECT_EQ(h, 0.0872664626);
    }
}

// Since a reset keeps wagonShift, a NaN in it would otherwise survive every reset and the model
// could never recover.
TEST(InitialPose, WagonShiftThatIsNotANumberIsDroppedAtReset) {
    InitialisedCrane crane;
    crane.state.wagonShift = std::nan("");
    InitialiseCraneState(crane.state, crane.estimator, crane.params);
    EXPECT_EQ(crane.state.wagonShift, 0.0);
}

// A pose given through the model's data replaces the fixed one; the rest of the initialisation
// follows from it as it does from the fixed pose.
TEST(InitialPose, GivenPoseIsWhereInitialisationStarts) {
    CraneParameters params = simtest::DefaultParameters();
    params.loadMass = 40000.0;  // the fields hold the pose's load, so nothing ramps
    params.loadCgZ = 0.25;
    // Holds no state yet; the first SimulationStep creates and initialises it, so the pose has to
    // be in place before that call.
    CraneData data;
    InitialPose pose;
    pose.trolleyPos = -20.0;
    pose.hoistLength = 12.0;
    pose.simMass = 40000.0;
    pose.cgZ = 0.25;
    pose.loadOffsetY = 0.0;
    pose.skew = 0.0;
    data.initialPose = pose;
    const std::int32_t buttons[4] = {0, 0, 0, 0};
    // With zero sub-steps and no commands the step integrates nothing, so the values read below
    // are those of the initialisation.
    SimulationStep(params, data, nullptr, nullptr, simtest::kDt, 0, 0.0f, 0.0f, buttons, 0.0);
    CraneState& s = *data.state;
    EXPECT_EQ(s.trolleyPos, -20.0);
    EXPECT_EQ(s.hoistLength, 12.0);
    EXPECT_EQ(s.cableLengthA, 12.0);
    // The load starts under the trolley in x and at loadOffsetY in y, which is 0 here against 2.0
    // in the fixed pose.
    EXPECT_EQ(s.loadPos(0, 0), -20.0);
    EXPECT_EQ(s.loadPos(1, 0), 0.0);
    EXPECT_EQ(s.angles(2, 0), 0.0);
    EXPECT_EQ(s.cgOffset(2, 0), 0.25);
    // The heavier load hangs on a larger static elongation and turns with more inertia.
    EXPECT_NEAR(s.elongationPrev(0, 0), 40000.0 * 0.475 * 9.81 / params.ks * 12.0, 1e-15);
    // 40000 x 11.9072 / 12 = 39690.67, twice the 19845.33 of the 20000 kg load: the raised centre
    // of gravity does not enter this figure.
    EXPECT_NEAR(s.inertia(1, 0), 40000.0 * 11.9072 / 12.0, 1e-9);
    for (double h : data.skewEstimator.history) {
        EXPECT_EQ(h, 0.0);
    }
}

// The pose's defaults are the fixed pose: a crane initialised from them equals one without.
TEST(InitialPose, DefaultPoseIsTheFixedPose) {
    InitialisedCrane fixed;
    CraneState state;
    SkewEstimator estimator;
    InitialiseCraneState(state, estimator, fixed.params, InitialPose{});
    // Both rows get the same first two arguments, so only the states can make the lines differ.
    // The two comparisons after it work on the doubles themselves and do not depend on how many
    // digits the text carries.
    EXPECT_EQ(TraceCsvLine(TraceRowOf(1, 0.0, state)),
              TraceCsvLine(TraceRowOf(1, 0.0, fixed.state)));
    EXPECT_EQ(state.loadPos(2, 0), fixed.state.loadPos(2, 0));
    EXPECT_EQ(state.inertia(0, 0), fixed.state.inertia(0, 0));
}

}  // namespace
