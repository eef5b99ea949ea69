#include "sim/cable_forces.h"

#include <cmath>

#include "math/rotation.h"

void SetTopPoints(CraneState& state, const CraneParameters& params, double wagonShift) {
    const double trolleyPos = state.trolleyPos;
    const double wagonPos = state.wagonPos;
    math::matrixT& top = state.topPoints;
    top(0, 0) = (wagonPos - 0.5 * params.a12) + trolleyPos;
    top(0, 1) = (0.5 * params.a12 + wagonPos) + trolleyPos;
    top(0, 2) = (0.5 * params.a12 - wagonPos) + trolleyPos;
    top(0, 3) = trolleyPos - (0.5 * params.a12 + wagonPos);
    top(1, 0) = wagonShift - 0.5 * params.a14;
    top(1, 1) = wagonShift - 0.5 * params.a23;
    top(1, 2) = 0.5 * params.a23 + wagonShift;
    top(1, 3) = 0.5 * params.a14 + wagonShift;
}

void UpdateCableGeometry(CraneState& state) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            state.loadPoints(i, j) =
                (state.attachRotated(i, j) + state.loadPos(i, 0)) + state.cgOffset(i, 0);
        }
    }
    state.cableVectors = state.topPoints - state.loadPoints;
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double x = state.cableVectors(0, j);
        const double y = state.cableVectors(1, j);
        const double z = state.cableVectors(2, j);
        state.cableLengths(0, j) = std::sqrt(z * z + (x * x + y * y));
    }
}

void ApplyCableForceRule(CraneState& state, const CraneParameters& params) {
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double e = state.elongation(0, j);
        if (e > 0) {
            const double v = state.elongationRate(0, j);
            const double L = state.cableLengths(0, j);
            const double t = (((e * params.ks) + (v * params.ds)) * kCableForceScale) / L / L;
            for (std::uint32_t i = 0; i < 3; ++i) {
                state.cableForces(i, j) = t * state.cableVectors(i, j);
            }
        } else {
            for (std::uint32_t i = 0; i < 3; ++i) {
                state.cableForces(i, j) = 0;
            }
        }
    }
}

void UpdateCableForces(CraneState& state, const CraneParameters& params, double dt) {
    state.rotationMatrix = math::rotation_matrix(state.angles);
    SetTopPoints(state, params, state.wagonShift);
    state.attachRotated = state.rotationMatrix * state.attachLocal;
    UpdateCableGeometry(state);

    for (std::uint32_t j = 0; j < 4; ++j) {
        const double unstretched = j < 2 ? state.cableLengthA : state.cableLengthB;
        state.elongation(0, j) = state.cableLengths(0, j) - unstretched;
    }
    state.elongationRate = (state.elongation - state.elongationPrev) / dt;
    state.elongationPrev = state.elongation;

    ApplyCableForceRule(state, params);
    state.moment = math::cross(state.attachRotated, state.cableForces);
    for (std::uint32_t i = 0; i < 3; ++i) {
        state.totalForce(i, 0) =
            ((state.cableForces(i, 1) + state.cableForces(i, 0)) + state.cableForces(i, 2)) +
            state.cableForces(i, 3);
    }
}
