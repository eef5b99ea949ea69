#include "sim/load_dynamics.h"

#include <algorithm>
#include <cstdint>

#include "math/rotation.h"

namespace {

// Damping of the rotation and of the translation, each over the sum of the two cable lengths.
constexpr double kRotationalDamping = 15;
constexpr double kTranslationalDamping = 18;

// Limits angle i; a limited angle keeps no rate outward, so that omega cannot wind up against
// the limit.
void LimitAngleAndItsOutwardRate(CraneState& state, std::uint32_t i) {
    const double a = state.angles(i, 0);
    const double c = std::clamp(a, -kAngleLimit, kAngleLimit);
    if (c != a) {
        // The row of angle i's rate in omega, with the angles as they stand (this one unlimited).
        math::matrixT T = math::yaw_tilt_axes(state.angles);
        double r = 0;
        double n2 = 0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            r = r + T(i, k) * state.omega(k, 0);
            n2 = n2 + T(i, k) * T(i, k);
        }
        if (n2 > 0 && r * a > 0) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                state.omega(k, 0) = state.omega(k, 0) - (r / n2) * T(i, k);
            }
        }
    }
    state.angles(i, 0) = c;
}

}  // namespace

void IntegrateLoad(CraneState& state, double dt, SimulationModel model) {
    const bool classic = model == SimulationModel::kClassic;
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
    if (classic) {
        state.omega = state.omega + ((state.omegaDotPrev + state.omegaDot) / 2) * dt;
    } else {
        state.omega = state.omega + state.omegaDot * dt;
    }
    state.angleRates = math::yaw_tilt_axes(state.angles) * state.omega;
    if (classic) {
        state.angles = state.angles + ((state.angleRatesPrev + state.angleRates) / 2) * dt;
        // The limit holds the angle only; omega and the rates go on.
        for (std::uint32_t i = 0; i < 3; ++i) {
            state.angles(i, 0) = std::clamp(state.angles(i, 0), -kAngleLimit, kAngleLimit);
        }
    } else {
        state.angles = state.angles + state.angleRates * dt;
        for (std::uint32_t i = 0; i < 3; ++i) {
            LimitAngleAndItsOutwardRate(state, i);
        }
    }

    // Translation.
    state.loadAcc = state.totalForce / state.simMass;
    state.loadAcc(2, 0) = state.loadAcc(2, 0) - kGravity;
    state.loadAcc = state.loadAcc - ((kTranslationalDamping / lengthSum) * dt) * state.loadVelPrev;
    if (classic) {
        state.loadVel = state.loadVel + ((state.loadAccPrev + state.loadAcc) / 2) * dt;
        state.loadPos = state.loadPos + ((state.loadVelPrev + state.loadVel) / 2) * dt;
    } else {
        state.loadVel = state.loadVel + state.loadAcc * dt;
        state.loadPos = state.loadPos + state.loadVel * dt;
    }

    // Carried over to the next sub-step.
    state.omegaDotPrev = state.omegaDot;
    state.angleRatesPrev = state.angleRates;
    state.loadAccPrev = state.loadAcc;
    state.loadVelPrev = state.loadVel;
}
