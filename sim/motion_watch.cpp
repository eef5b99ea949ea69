#include "motion_watch.h"

#include <cmath>

#include "params/number_text.h"
#include "sim/crane_state.h"

namespace {

// Reads the elements through a copy, so the state's own storage is left as it is.
bool IsFinite(const math::matrixT& m) {
    math::matrixT copy = m;
    for (std::uint32_t r = 0; r < copy.rows(); ++r) {
        for (std::uint32_t c = 0; c < copy.cols(); ++c) {
            if (!std::isfinite(copy(r, c)))
                return false;
        }
    }
    return true;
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
    for (const math::matrixT* m : matrices) {
        if (!IsFinite(*m))
            return false;
    }
    return true;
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
