// The motion watch's finiteness check: any one element of any of the state's matrices that is not
// finite is seen, wherever it lies, and the check leaves the state's storage as it is.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "sim/motion_watch.h"
#include "sim_test_support.h"

namespace {

// Tests IsStateFinite by going through the matrices of CraneState as pointers to members, so that
// one loop body serves matrices of every shape. One test plants a single bad value at a time and
// takes it out again, another fills all the matrices with extreme but finite numbers, and the last
// watches the storage of a shared matrix. A matrix left out of this list is not exercised by the
// first two tests.
std::vector<math::matrixT CraneState::*> Matrices() {
    return {&CraneState::cgOffset,       &CraneState::loadPos,        &CraneState::loadVel,
            &CraneState::loadVelPrev,    &CraneState::loadAcc,        &CraneState::loadAccPrev,
            &CraneState::angles,         &CraneState::angleRates,     &CraneState::angleRatesPrev,
            &CraneState::omega,          &CraneState::omegaDot,       &CraneState::omegaDotPrev,
            &CraneState::inertiaFactors, &CraneState::inertia,        &CraneState::attachLocal,
            &CraneState::topPoints,      &CraneState::rotationMatrix, &CraneState::attachRotated,
            &CraneState::loadPoints,     &CraneState::cableVectors,   &CraneState::cableLengths,
            &CraneState::elongation,     &CraneState::elongationPrev, &CraneState::elongationRate,
            &CraneState::cableForces,    &CraneState::totalForce,     &CraneState::moment};
}

// The two NaNs differ in the sign bit only. Both signs are tried so that a check working on bit
// patterns or on one-sided comparisons cannot miss one.
const double kNotFinite[] = {
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

TEST(MotionWatch, AnyElementThatIsNotFiniteIsSeen) {
    for (math::matrixT CraneState::*field : Matrices()) {
        simtest::InitialisedCrane crane;
        // Shows the state is finite before anything is planted, so a false result below can only
        // come from the planted value.
        ASSERT_TRUE(IsStateFinite(crane.state));
        math::matrixT& m = crane.state.*field;
        // The first and the last element of each matrix.
        const std::uint32_t cells[2][2] = {{0, 0}, {m.rows() - 1, m.cols() - 1}};
        // For a 1 x 4 matrix the cells are (0, 0) and (0, 3), for a 3 x 1 matrix (0, 0) and (2,
        // 0); a loop that stops one short misses the second.
        for (const auto& cell : cells) {
            for (const double bad : kNotFinite) {
                const double kept = m(cell[0], cell[1]);
                m(cell[0], cell[1]) = bad;
                EXPECT_FALSE(IsStateFinite(crane.state))
                    << m.rows() << " x " << m.cols() << " at " << cell[0] << ", " << cell[1] << ": "
                    << bad;
                // Put back before the next value, so that each bad value is the only one in the
                // state when it is checked.
                m(cell[0], cell[1]) = kept;
            }
        }
        EXPECT_TRUE(IsStateFinite(crane.state));
    }
}

// The largest numbers, the smallest and both zeros are finite.
TEST(MotionWatch, ExtremeFiniteValuesAreFinite) {
    simtest::InitialisedCrane crane;
    const double extremes[] = {std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(), -0.0, 0.0};
    std::uint32_t n = 0;
    for (math::matrixT CraneState::*field : Matrices()) {
        math::matrixT& m = crane.state.*field;
        for (std::uint32_t i = 0; i < m.rows(); ++i) {
            for (std::uint32_t j = 0; j < m.cols(); ++j) {
                // The counter n runs on from matrix to matrix: after a first matrix of three
                // elements has taken max, -max and denorm_min, the next one starts at -0.0.
                m(i, j) = extremes[n++ % std::size(extremes)];
            }
        }
    }
    EXPECT_TRUE(IsStateFinite(crane.state));
    // The scalars are checked too: the matrices are still finite here, so this rate alone has to
    // turn the result.
    crane.state.swingRate = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(IsStateFinite(crane.state));
}

TEST(MotionWatch, TheCheckLeavesSharedStorageShared) {
    simtest::InitialisedCrane crane;
    // This copy shares its storage with loadPos, which makes the use count 2. If the check gave
    // the state storage of its own, the id would change and the count would drop to 1.
    const math::matrixT holder = crane.state.loadPos;
    const void* storage = crane.state.loadPos.storage_id();
    EXPECT_TRUE(IsStateFinite(crane.state));
    EXPECT_EQ(crane.state.loadPos.storage_id(), storage);
    EXPECT_EQ(holder.use_count(), 2);
}

}  // namespace
