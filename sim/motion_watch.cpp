#include "motion_watch.h"

#include <cmath>

#include "params/number_text.h"
#include "sim/crane_state.h"

namespace {

// x - x is 0 for every finite x and not a number for an infinity or a NaN: the sum of the
// differences is 0 exactly when every element is finite, found without a branch per element.
double FiniteCheckSum(const math::matrixT& m) {
    const std::uint32_t rows = m.rows();
    const std::uint32_t cols = m.cols();
    double sum = 0.0;
    if (cols == 0)
        return sum;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Read without detaching, so the state's own storage and its sharing stay as they are;
        // a row's elements lie one after another.
        const double* row = &m.at(r, 0);
        for (std::uint32_t c = 0; c < cols; ++c) {
            sum = sum + (row[c] - row[c]);
        }
    }
    return sum;
}

}  // namespace

bool IsStateFinite(const CraneState& s) {
    const double numbers[] = {s.trolleyDrivePos, s.trolleySpeed, s.hoistLength, s.hoistSpeed,
                              s.wagonShift,      s.simMass,      s.trolleyPos,  s.cableLengthA,
                              s.cableLengthB,    s.wagonPos,     s.wagonSpeed,  s.swingAngle,
                              s.swingRate};
    for (const double v : numbers) {
        if (!std::isfinite(v))
            return false;
    }
    const math::matrixT* matrices[] = {
        &s.cgOffset,     &s.loadPos,        &s.loadVel,        &s.loadVelPrev,    &s.loadAcc,
        &s.loadAccPrev,  &s.angles,         &s.angleRates,     &s.angleRatesPrev, &s.omega,
        &s.omegaDot,     &s.omegaDotPrev,   &s.inertiaFactors, &s.inertia,        &s.attachLocal,
        &s.topPoints,    &s.rotationMatrix, &s.attachRotated,  &s.loadPoints,     &s.cableVectors,
        &s.cableLengths, &s.elongation,     &s.elongationPrev, &s.elongationRate, &s.cableForces,
        &s.totalForce,   &s.moment,
    };
    double sum = 0.0;
    for (const math::matrixT* m : matrices) {
        sum = sum + FiniteCheckSum(*m);
    }
    return sum == 0.0;
}

MotionWatch::Change MotionWatch::AfterTick(const CraneState* state) {
    if (!state)
        return Change::kNone;
    const bool finite = IsStateFinite(*state);
    if (finite == !unstable_)
        return Change::kNone;
    unstable_ = !finite;
    return unstable_ ? Change::kBecameUnstable : Change::kSteadyAgain;
}

std::string UnstableMotionText(double simTime) {
    std::string time = FormatFixed(simTime, 0, 2);
    return "The load's motion became unstable at " + time +
           " s: the model's values are no longer finite numbers. Reset restarts it.";
}
