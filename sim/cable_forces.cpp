/*
 * Turns the positions of the trolley, the wagons and the load into the pull of the four cables.
 * Upper anchors minus lower ends give the cable vectors and lengths; the excess over the
 * unstretched length is the elongation, and with its rate it sets the forces, which are then
 * summed. UpdateCableForces runs this whole path for a sub-step. SetTopPoints, UpdateCableGeometry
 * and ApplyCableForceRule do single stages and need that order, since each reads what the one
 * before it stored in the state.
 */
#include "sim/cable_forces.h"

#include <cmath>

#include "math/blocks.h"
#include "math/rotation.h"

// Each phase works on fixed-size blocks read from the state once and written back once: building
// a matrix for every intermediate value cost several times the arithmetic.
namespace {

using Columns = double[3][4];

// Rows x and y of the upper anchors.
void TopRows(double trolleyPos, double wagonPos, const CraneParameters& params, double wagonShift,
             Columns& top) {
    // Cables 1 and 2 move with +wagonPos, cables 3 and 4 with -wagonPos. With trolleyPos 10,
    // wagonPos 0.1 and a12 6, the x values are 7.1, 13.1, 12.9 and 6.9.
    top[0][0] = (wagonPos - 0.5 * params.a12) + trolleyPos;
    top[0][1] = (0.5 * params.a12 + wagonPos) + trolleyPos;
    top[0][2] = (0.5 * params.a12 - wagonPos) + trolleyPos;
    top[0][3] = trolleyPos - (0.5 * params.a12 + wagonPos);
    top[1][0] = wagonShift - 0.5 * params.a14;
    top[1][1] = wagonShift - 0.5 * params.a23;
    top[1][2] = 0.5 * params.a23 + wagonShift;
    top[1][3] = 0.5 * params.a14 + wagonShift;
}

struct Geometry {
    Columns loadPoints;
    Columns cableVectors;
    double cableLengths[1][4];
};

void GeometryOf(const Columns& attachRotated, const double (&loadPos)[3],
                const double (&cgOffset)[3], const Columns& top, Geometry& g) {
    // attachRotated is measured from the centre of gravity, so cgOffset is added back here,
    // unrotated, to reach world coordinates.
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            g.loadPoints[i][j] = (attachRotated[i][j] + loadPos[i]) + cgOffset[i];
        }
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            g.cableVectors[i][j] = top[i][j] - g.loadPoints[i][j];
        }
    }
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double x = g.cableVectors[0][j];
        const double y = g.cableVectors[1][j];
        const double z = g.cableVectors[2][j];
        g.cableLengths[0][j] = std::sqrt(z * z + (x * x + y * y));
    }
}

void ForcesOf(const double (&elongation)[1][4], const double (&elongationRate)[1][4],
              const double (&cableLengths)[1][4], const Columns& cableVectors,
              const CraneParameters& params, Columns& forces) {
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double e = elongation[0][j];
        // Only the sign of the elongation decides whether a cable carries force; exactly 0 counts
        // as slack, and the rate has no say.
        if (e > 0) {
            const double v = elongationRate[0][j];
            const double L = cableLengths[0][j];
            // One division by L turns the cable vector into a direction, the other turns the
            // elongation into strain. With e 0.1, L 25 and no rate, the force is 0.004 * ks *
            // kCableForceScale.
            const double t = (((e * params.ks) + (v * params.ds)) * kCableForceScale) / L / L;
            for (std::uint32_t i = 0; i < 3; ++i) {
                forces[i][j] = t * cableVectors[i][j];
            }
        } else {
            for (std::uint32_t i = 0; i < 3; ++i) {
                forces[i][j] = 0;
            }
        }
    }
}

void StoreGeometry(CraneState& state, const Geometry& g) {
    math::store(state.loadPoints, g.loadPoints);
    math::store(state.cableVectors, g.cableVectors);
    math::store(state.cableLengths, g.cableLengths);
}

}  // namespace

// Takes the shift as an argument and ignores state.wagonShift, which lets the initialisation place
// the anchors with shift 0 while the stored shift survives. Row z is left as it was.
void SetTopPoints(CraneState& state, const CraneParameters& params, double wagonShift) {
    // Row z of this block is never filled, so the loop below must stop at two rows.
    Columns top;
    TopRows(state.trolleyPos, state.wagonPos, params, wagonShift, top);
    for (std::uint32_t i = 0; i < 2; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            state.topPoints(i, j) = top[i][j];
        }
    }
}

// attachRotated has to match the current angles beforehand; the rotation is not redone here.
void UpdateCableGeometry(CraneState& state) {
    Columns attachRotated;
    Columns top;
    double loadPos[3];
    double cgOffset[3];
    math::load(state.attachRotated, attachRotated);
    math::load(state.loadPos, loadPos);
    math::load(state.cgOffset, cgOffset);
    math::load(state.topPoints, top);
    Geometry g;
    GeometryOf(attachRotated, loadPos, cgOffset, top, g);
    StoreGeometry(state, g);
}

// Uses the stored elongation as it stands instead of deriving it from cableLengths, so the
// initialisation can impose its static elongation. totalForce and moment are not updated.
void ApplyCableForceRule(CraneState& state, const CraneParameters& params) {
    double elongation[1][4];
    double elongationRate[1][4];
    double cableLengths[1][4];
    Columns cableVectors;
    math::load(state.elongation, elongation);
    math::load(state.elongationRate, elongationRate);
    math::load(state.cableLengths, cableLengths);
    math::load(state.cableVectors, cableVectors);
    Columns forces;
    ForcesOf(elongation, elongationRate, cableLengths, cableVectors, params, forces);
    math::store(state.cableForces, forces);
}

void UpdateCableForces(CraneState& state, const CraneParameters& params, double dt) {
    UpdateCableForces(state, params, dt, math::trig_of(state.angles));
}

// The trig values must belong to the current state.angles, otherwise the rotation and everything
// after it describe another pose. Call it once per sub-step: a second call would compare the
// elongation with itself and lose the rate.
void UpdateCableForces(CraneState& state, const CraneParameters& params, double dt,
                       const math::angle_trig& trig) {
    double rotation[3][3];
    math::rotation_matrix(trig, rotation);
    // IntegrateLoad reads this matrix later to turn the moment into the load's frame.
    math::store(state.rotationMatrix, rotation);

    // Row z of the anchors is the state's; rows x and y follow the trolley and the wagons.
    Columns top;
    // Loading the whole block first keeps row z intact when it is stored back.
    math::load(state.topPoints, top);
    TopRows(state.trolleyPos, state.wagonPos, params, state.wagonShift, top);
    math::store(state.topPoints, top);

    Columns attachLocal;
    math::load(state.attachLocal, attachLocal);
    Columns attachRotated;
    math::multiply(rotation, attachLocal, attachRotated);
    math::store(state.attachRotated, attachRotated);

    double loadPos[3];
    double cgOffset[3];
    math::load(state.loadPos, loadPos);
    math::load(state.cgOffset, cgOffset);
    Geometry g;
    GeometryOf(attachRotated, loadPos, cgOffset, top, g);
    StoreGeometry(state, g);

    // The rate as the matrix quotient takes it: the difference times one rounded reciprocal.
    double elongation[1][4];
    double elongationPrev[1][4];
    double elongationRate[1][4];
    math::load(state.elongationPrev, elongationPrev);
    // dt must not be 0. With dt 0.02 the factor is 50, so an elongation growing from 0.050 to
    // 0.052 has a rate of 0.1 m/s.
    const double perDt = 1.0 / dt;
    for (std::uint32_t j = 0; j < 4; ++j) {
        const double unstretched = j < 2 ? state.cableLengthA : state.cableLengthB;
        // A slack cable keeps its negative value, for example 24.9 - 25 = -0.1, so the rate is
        // still right when it tightens again.
        elongation[0][j] = g.cableLengths[0][j] - unstretched;
        elongationRate[0][j] = perDt * (elongation[0][j] - elongationPrev[0][j]);
    }
    math::store(state.elongation, elongation);
    math::store(state.elongationRate, elongationRate);
    // Becomes the reference for the next sub-step's rate.
    math::store(state.elongationPrev, elongation);

    Columns forces;
    ForcesOf(elongation, elongationRate, g.cableLengths, g.cableVectors, params, forces);
    math::store(state.cableForces, forces);

    // The moment as cross(attachRotated, cableForces) sums it: column by column from +0.
    double moment[3] = {0.0, 0.0, 0.0};
    for (std::uint32_t s = 0; s < 4; ++s) {
        const double ax = attachRotated[0][s], ay = attachRotated[1][s], az = attachRotated[2][s];
        const double fx = forces[0][s], fy = forces[1][s], fz = forces[2][s];
        moment[0] = (ay * fz - az * fy) + moment[0];
        moment[1] = (az * fx - ax * fz) + moment[1];
        moment[2] = (ax * fy - ay * fx) + moment[2];
    }
    math::store(state.moment, moment);
    double total[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The grouping determines the rounding, so reordering the terms can change the last digits
        // of a run.
        total[i] = ((forces[i][1] + forces[i][0]) + forces[i][2]) + forces[i][3];
    }
    math::store(state.totalForce, total);
}
