#include "sim/load_dynamics.h"

#include <algorithm>
#include <cstdint>

#include "math/rotation.h"

namespace {

// Damping of the rotation and of the translation, each over the sum of the two cable lengths.
constexpr double kRotationalDamping = 15;
constexpr double kTranslationalDamping = 18;

}  // namespace

void IntegrateLoad(CraneState& state, double dt) {
    const double lengthSum = state.cableLengthB + state.cableLengthA;

    // Rotation, in the load's own frame; rotationMatrix is the one of this sub-step's start.
    math::matrixT w(3, 1);
    for (std::uint32_t i = 0; i < 3; ++i) {
        w(i, 0) = state.omega(i, 0) * state.inertia(i, 0);
    }
    const math::matrixT G = math::cross(state.omega, w);
    state.omegaDot = (math::transpose3(state.rotationMatrix) * state.moment) - G;
    for (std::uint32_t i = 0; i < 3; ++i) {
        state.omegaDot(i, 0) = state.omegaDot(i, 0) / state.inertia(i, 0);
    }
    state.omegaDot = state.omegaDot - state.omega * ((kRotationalDamping / lengthSum) * dt);
    state.omega = state.omega + ((state.omegaDotPrev + state.omegaDot) / 2) * dt;
    state.angleRates = math::yaw_tilt_axes(state.angles) * state.omega;
    state.angles = state.angles + ((state.angleRatesPrev + state.angleRates) / 2) * dt;
    // The limit holds the angle only; omega and the rates go on.
    for (std::uint32_t i = 0; i < 3; ++i) {
        state.angles(i, 0) = std::clamp(state.angles(i, 0), -kAngleLimit, kAngleLimit);
    }

    // Translation.
    state.loadAcc = state.totalForce / state.simMass;
    state.loadAcc(2, 0) = state.loadAcc(2, 0) - kGravity;
    state.loadAcc = state.loadAcc - ((kTranslationalDamping / lengthSum) * dt) * state.loadVelPrev;
    state.loadVel = state.loadVel + ((state.loadAccPrev + state.loadAcc) / 2) * dt;
    state.loadPos = state.loadPos + ((state.loadVelPrev + state.loadVel) / 2) * dt;

    // Carried over to the next sub-step.
    state.omegaDotPrev = state.omegaDot;
    state.angleRatesPrev = state.angleRates;
    state.loadAccPrev = state.loadAcc;
    state.loadVelPrev = state.loadVel;
}
