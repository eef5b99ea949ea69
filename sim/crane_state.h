// The simulation's memory: drives, switches, the load's pose and motion, and the cable geometry.
#pragma once

#include "math/matrix.h"

// Every length in metres, every angle in radians; column n - 1 of a cable matrix is cable n.
//
// Each field is one of three kinds, marked at its group or on its line:
//   carried:  state; the next tick (or sub-step) starts from it, so a change to it changes the run.
//   computed: rewritten from the carried state within each sub-step before anything reads it;
//             after the step it holds the last sub-step's value, which the outputs show.
//   fixed:    set by the initialisation from the pose and the load, then constant until a reset.
struct CraneState {
    // Creates every matrix with its size, all elements 0.
    CraneState();

    // Drives and switches, updated once per tick; carried.
    double trolleyDrivePos = 0;  // trolley position from the trolley drive
    double trolleySpeed = 0;     // m per tick
    double hoistLength = 0;      // unstretched length from the hoist drive, >= kMinHoistLength
    double hoistSpeed = 0;       // m per tick
    bool skewControlActive = false;
    double wagonShift = 0;   // common y shift of both wagons (sway controller); kept across resets
    double simMass = 0;      // load mass of the dynamics, ramps toward the operator's mass
    math::matrixT cgOffset;  // 3 x 1; only z changes

    // Values of the sub-steps and the outputs, each marked.
    double trolleyPos = 0;    // computed: the drive's position, taken at each sub-step
    double cableLengthA = 0;  // computed: unstretched length of cables 1 and 2 (the hoist's)
    double cableLengthB = 0;  // computed: unstretched length of cables 3 and 4 (the hoist's)
    double wagonPos = 0;      // carried: first wagon at +wagonPos, second at -wagonPos along x
    double wagonSpeed = 0;    // carried, m/s: the wagon drive steps it on from its last value
    double swingAngle = 0;    // carried: computed once per tick, the next one's previous angle
    double swingRate = 0;     // carried: computed once per tick, read by the next one's drives

    // Load body.
    math::matrixT loadPos;      // carried, 3 x 1
    math::matrixT loadVel;      // carried
    math::matrixT loadVelPrev;  // carried: the last sub-step's velocity, for the damping
    math::matrixT loadAcc;      // computed
    math::matrixT loadAccPrev;  // carried: the last sub-step's acceleration
    math::matrixT angles;  // carried: (phi about x, theta about y, psi about z); psi is the skew
    math::matrixT angleRates;      // computed
    math::matrixT angleRatesPrev;  // carried: the last sub-step's rates
    math::matrixT omega;           // carried: angular velocity in the load's frame
    math::matrixT omegaDot;        // computed
    math::matrixT omegaDotPrev;    // carried: the last sub-step's derivative
    math::matrixT inertiaFactors;  // fixed
    math::matrixT inertia;         // fixed: principal moments about the load's x, y, z

    // Cables: computed by the cable forces at each sub-step, except where marked.
    math::matrixT attachLocal;     // fixed: 3 x 4, lower attachments in the load frame
    math::matrixT topPoints;       // 3 x 4, upper anchors; z is kAnchorHeight
    math::matrixT rotationMatrix;  // 3 x 3
    math::matrixT attachRotated;   // 3 x 4, moment arms
    math::matrixT loadPoints;      // 3 x 4, lower cable ends in the world
    math::matrixT cableVectors;    // 3 x 4, lower end to upper anchor
    // Carried too: the next sub-step's wagon drive reads them before they are computed again.
    math::matrixT cableLengths;    // 1 x 4, stretched
    math::matrixT elongation;      // 1 x 4
    math::matrixT elongationPrev;  // carried: the last sub-step's elongation, for its rate
    math::matrixT elongationRate;
    math::matrixT cableForces;  // 3 x 4
    math::matrixT totalForce;   // 3 x 1
    math::matrixT moment;       // 3 x 1, about the load reference point
};
