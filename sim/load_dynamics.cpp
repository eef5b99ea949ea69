#include "sim/load_dynamics.h"

#include <algorithm>
#include <cstdint>

#include "math/blocks.h"

namespace {

// Damping of the rotation and of the translation, each over the sum of the two cable lengths.
constexpr double kRotationalDamping = 15;
constexpr double kTranslationalDamping = 18;

using Vector = double[3];

// Limits angle i; a limited angle keeps no rate outward, so that omega cannot wind up against
// the limit.
void LimitAngleAndItsOutwardRate(Vector& angles, Vector& omega, std::uint32_t i) {
    const double a = angles[i];
    const double c = std::clamp(a, -kAngleLimit, kAngleLimit);
    if (c != a) {
        // The row of angle i's rate in omega, with the angles as they stand (this one unlimited).
        double T[3][3];
        math::yaw_tilt_axes(math::trig_of(angles[0], angles[1], angles[2]), T);
        double r = 0;
        double n2 = 0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            r = r + T[i][k] * omega[k];
            n2 = n2 + T[i][k] * T[i][k];
        }
        if (n2 > 0 && r * a > 0) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                omega[k] = omega[k] - (r / n2) * T[i][k];
            }
        }
    }
    angles[i] = c;
}

}  // namespace

void IntegrateLoad(CraneState& state, double dt, SimulationModel model) {
    IntegrateLoad(state, dt, model, math::trig_of(state.angles));
}

// Each line keeps the operand order and grouping of the matrix expressions it stands for: a sum
// m + n adds n's element to m's, m * s and m / s multiply s (or its reciprocal) by the element.
void IntegrateLoad(CraneState& state, double dt, SimulationModel model,
                   const math::angle_trig& trig) {
    const bool classic = model == SimulationModel::kClassic;
    const double lengthSum = state.cableLengthB + state.cableLengthA;

    Vector omega, inertia, moment, omegaDotPrev, angles, angleRatesPrev;
    math::load(state.omega, omega);
    math::load(state.inertia, inertia);
    math::load(state.moment, moment);
    math::load(state.omegaDotPrev, omegaDotPrev);
    math::load(state.angles, angles);
    math::load(state.angleRatesPrev, angleRatesPrev);
    double rotation[3][3];
    math::load(state.rotationMatrix, rotation);

    // Rotation, in the load's own frame; rotationMatrix is the one of this sub-step's start.
    Vector w;
    for (std::uint32_t i = 0; i < 3; ++i) {
        w[i] = omega[i] * inertia[i];
    }
    // G = cross(omega, w), summed from +0 as cross sums.
    const Vector G = {(omega[1] * w[2] - omega[2] * w[1]) + 0.0,
                      (omega[2] * w[0] - omega[0] * w[2]) + 0.0,
                      (omega[0] * w[1] - omega[1] * w[0]) + 0.0};
    const double rotationalDamping = (kRotationalDamping / lengthSum) * dt;
    Vector omegaDot;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // (transpose3(rotationMatrix) * moment)(i), summed from +0.
        double turned = 0.0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            turned = moment[k] * rotation[k][i] + turned;
        }
        omegaDot[i] = (turned - G[i]) / inertia[i];
        omegaDot[i] = omegaDot[i] - rotationalDamping * omega[i];
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (classic) {
            omega[i] = dt * (0.5 * (omegaDot[i] + omegaDotPrev[i])) + omega[i];
        } else {
            omega[i] = dt * omegaDot[i] + omega[i];
        }
    }
    double T[3][3];
    math::yaw_tilt_axes(trig, T);
    Vector angleRates;
    for (std::uint32_t i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            sum = omega[k] * T[i][k] + sum;
        }
        angleRates[i] = sum;
    }
    if (classic) {
        // The limit holds the angle only; omega and the rates go on.
        for (std::uint32_t i = 0; i < 3; ++i) {
            angles[i] = dt * (0.5 * (angleRates[i] + angleRatesPrev[i])) + angles[i];
        }
        for (std::uint32_t i = 0; i < 3; ++i) {
            angles[i] = std::clamp(angles[i], -kAngleLimit, kAngleLimit);
        }
    } else {
        for (std::uint32_t i = 0; i < 3; ++i) {
            angles[i] = dt * angleRates[i] + angles[i];
        }
        for (std::uint32_t i = 0; i < 3; ++i) {
            LimitAngleAndItsOutwardRate(angles, omega, i);
        }
    }

    // Translation.
    Vector totalForce, loadVelPrev, loadAccPrev, loadVel, loadPos;
    math::load(state.totalForce, totalForce);
    math::load(state.loadVelPrev, loadVelPrev);
    math::load(state.loadAccPrev, loadAccPrev);
    math::load(state.loadVel, loadVel);
    math::load(state.loadPos, loadPos);
    const double perMass = 1.0 / state.simMass;
    const double translationalDamping = (kTranslationalDamping / lengthSum) * dt;
    Vector loadAcc;
    for (std::uint32_t i = 0; i < 3; ++i) {
        loadAcc[i] = perMass * totalForce[i];
    }
    loadAcc[2] = loadAcc[2] - kGravity;
    for (std::uint32_t i = 0; i < 3; ++i) {
        loadAcc[i] = loadAcc[i] - translationalDamping * loadVelPrev[i];
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (classic) {
            loadVel[i] = dt * (0.5 * (loadAcc[i] + loadAccPrev[i])) + loadVel[i];
            loadPos[i] = dt * (0.5 * (loadVel[i] + loadVelPrev[i])) + loadPos[i];
        } else {
            loadVel[i] = dt * loadAcc[i] + loadVel[i];
            loadPos[i] = dt * loadVel[i] + loadPos[i];
        }
    }

    math::store(state.omegaDot, omegaDot);
    math::store(state.omega, omega);
    math::store(state.angleRates, angleRates);
    math::store(state.angles, angles);
    math::store(state.loadAcc, loadAcc);
    math::store(state.loadVel, loadVel);
    math::store(state.loadPos, loadPos);
    // Carried over to the next sub-step.
    math::store(state.omegaDotPrev, omegaDot);
    math::store(state.angleRatesPrev, angleRates);
    math::store(state.loadAccPrev, loadAcc);
    math::store(state.loadVelPrev, loadVel);
}
