#include "sim/initialise_crane_state.h"

#include <cmath>
#include <cstdint>

#include "math/rotation.h"
#include "sim/cable_forces.h"
#include "sim/load_dynamics.h"
#include "sim/swing_angle.h"

namespace {

// Each cable carries this share of the load's weight at the start.
constexpr double kStaticWeightShare = 0.475;
// The roll comes from the difference of the two pairs' lengths over this base.
constexpr double kCablePairBase = 6;
// The anchors' height enters the load's start height as 45 m and then the rest, in that order.
constexpr double kAnchorHeightWhole = 45;
constexpr double kAnchorHeightRest = kAnchorHeight - kAnchorHeightWhole;
// The load as a box: 12.76 squared plus 2.44 squared about x and z, twice 2.44 squared about y,
// over 12.
constexpr double kInertiaSquaresXZ = 168.7712;
constexpr double kInertiaSquaresY = 11.9072;
constexpr double kBoxInertiaDivisor = 12;

void SetVector(math::matrixT& m, double x, double y, double z) {
    m(0, 0) = x;
    m(1, 0) = y;
    m(2, 0) = z;
}

}  // namespace

void InitialiseCraneState(CraneState& state, SkewEstimator& estimator,
                          const CraneParameters& params, const std::optional<InitialPose>& pose) {
    const InitialPose start = pose.value_or(kInitialPose);
    state.trolleyDrivePos = start.trolleyPos;
    state.skewControlActive = false;
    state.hoistLength = start.hoistLength;
    state.cableLengthA = start.hoistLength;
    state.cableLengthB = start.hoistLength;
    state.simMass = start.simMass;

    SetVector(state.cgOffset, 0, 0, start.cgZ);
    state.angles(2, 0) = start.skew;
    state.angleRatesPrev(2, 0) = 0;
    state.wagonPos = 0;
    state.wagonSpeed = 0;

    FillSkewHistory(estimator, state.angles(2, 0));
    // Recomputed before every use; cleared so that nothing of a runaway run survives a reset.
    estimator.skewRateEstimate = 0;
    estimator.skewAngleEstimate = 0;

    state.trolleyPos = state.trolleyDrivePos;
    state.trolleySpeed = 0;
    state.hoistSpeed = 0;
    SetVector(state.inertiaFactors, kInertiaFactor, 1, kInertiaFactor);

    // Static elongation.
    for (std::uint32_t n = 0; n < 4; ++n) {
        const double L = n < 2 ? state.cableLengthA : state.cableLengthB;
        state.elongationPrev(0, n) =
            ((state.simMass * kStaticWeightShare) * kGravity) / params.ks * L;
    }

    for (std::uint32_t n = 0; n < 4; ++n) {
        state.elongationRate(0, n) = 0;
    }
    SetVector(state.loadAccPrev, 0, 0, 0);
    SetVector(state.loadVelPrev, 0, 0, 0);
    SetVector(state.loadVel, 0, 0, 0);

    const double Lm = (state.cableLengthB + state.cableLengthA) * 0.5;
    const double em = (state.elongationPrev(0, 0) + state.elongationPrev(0, 1) +
                       state.elongationPrev(0, 2) + state.elongationPrev(0, 3)) *
                      0.25;
    // So low that the lower cable ends lie em + Lm below the anchors.
    SetVector(state.loadPos, state.trolleyPos, start.loadOffsetY,
              ((kAnchorHeightWhole - (em + Lm)) + kAnchorHeightRest) - kAttachmentHeight);

    SetVector(state.omegaDotPrev, 0, 0, 0);
    SetVector(state.omega, 0, 0, 0);

    state.angles(0, 0) = std::atan2(state.cableLengthA - state.cableLengthB, kCablePairBase);
    state.angles(1, 0) = 0;
    state.angleRatesPrev(0, 0) = 0;
    state.angleRatesPrev(1, 0) = 0;

    const double m = state.simMass;
    const double aboutXZ = m * kInertiaSquaresXZ / kBoxInertiaDivisor / kInertiaFactor;
    SetVector(state.inertia, aboutXZ * state.inertiaFactors(0, 0),
              m * kInertiaSquaresY / kBoxInertiaDivisor * state.inertiaFactors(1, 0),
              aboutXZ * state.inertiaFactors(2, 0));

    state.rotationMatrix = math::rotation_matrix(state.angles);

    // wagonShift keeps its value across a reset; only a value that is not a number is dropped, so
    // that a reset brings a runaway model back.
    if (!std::isfinite(state.wagonShift)) {
        state.wagonShift = 0;
    }
    SetTopPoints(state, params, 0.0);
    for (std::uint32_t j = 0; j < 4; ++j) {
        state.topPoints(2, j) = kAnchorHeight;
    }

    const double c12 = params.c12;
    const double c23 = params.c23;
    const double c14 = params.c14;
    const double xs[4] = {-0.5 * c12, 0.5 * c12, 0.5 * c12, -0.5 * c12};
    const double ys[4] = {-0.5 * c14, -0.5 * c23, 0.5 * c23, 0.5 * c14};
    for (std::uint32_t n = 0; n < 4; ++n) {
        state.attachLocal(0, n) = xs[n] - state.cgOffset(0, 0);
        state.attachLocal(1, n) = ys[n] - state.cgOffset(1, 0);
        state.attachLocal(2, n) = kAttachmentHeight - state.cgOffset(2, 0);
    }

    state.attachRotated = state.rotationMatrix * state.attachLocal;
    UpdateCableGeometry(state);

    // The cables start with the static elongation, not with the geometry's stretch.
    state.elongation = state.elongationPrev;
    ApplyCableForceRule(state, params);

    state.swingAngle = SwingAngle(state);
    state.swingRate = 0;

    // Not part of the initial pose, but written before they are read; cleared for a clean reset.
    SetVector(state.loadAcc, 0, 0, 0);
    SetVector(state.angleRates, 0, 0, 0);
    SetVector(state.omegaDot, 0, 0, 0);
    SetVector(state.totalForce, 0, 0, 0);
    SetVector(state.moment, 0, 0, 0);
}
