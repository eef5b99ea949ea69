/*
 * Builds the crane state with every matrix at its final size and zero-filled. This is not yet a
 * usable pose: simMass is 0 and IntegrateLoad divides by it, so InitialiseCraneState has to run
 * before the first sub-step.
 */
#include "sim/crane_state.h"

#include <cstdint>

namespace {

math::matrixT Zeros(std::uint32_t rows, std::uint32_t cols) {
    math::matrixT m(rows, cols);
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            m(i, j) = 0.0;
        }
    }
    return m;
}

}  // namespace

// Vectors are 3 x 1 and per-cable values have four columns; the element loops elsewhere rely on
// these shapes.
CraneState::CraneState()
    : cgOffset(Zeros(3, 1)),
      loadPos(Zeros(3, 1)),
      loadVel(Zeros(3, 1)),
      loadVelPrev(Zeros(3, 1)),
      loadAcc(Zeros(3, 1)),
      loadAccPrev(Zeros(3, 1)),
      angles(Zeros(3, 1)),
      angleRates(Zeros(3, 1)),
      angleRatesPrev(Zeros(3, 1)),
      omega(Zeros(3, 1)),
      omegaDot(Zeros(3, 1)),
      omegaDotPrev(Zeros(3, 1)),
      inertiaFactors(Zeros(3, 1)),
      inertia(Zeros(3, 1)),
      attachLocal(Zeros(3, 4)),
      topPoints(Zeros(3, 4)),
      rotationMatrix(Zeros(3, 3)),
      attachRotated(Zeros(3, 4)),
      loadPoints(Zeros(3, 4)),
      cableVectors(Zeros(3, 4)),
      cableLengths(Zeros(1, 4)),
      elongation(Zeros(1, 4)),
      elongationPrev(Zeros(1, 4)),
      elongationRate(Zeros(1, 4)),
      cableForces(Zeros(3, 4)),
      totalForce(Zeros(3, 1)),
      moment(Zeros(3, 1)) {}
