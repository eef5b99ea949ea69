// The simulation's memory: drives, switches, the load's pose and motion, and the cable geometry.
#pragma once

#include "math/matrix.h"

// Every length in metres, every angle in radians; column n - 1 of a cable matrix is cable n.
struct CraneState {
    // Creates every matrix with its size, all elements 0.
    CraneState();

    // Drives and switches, updated once per tick.
    double trolleyDrivePos = 0;  // trolley position from the trolley drive
    double trolleySpeed = 0;     // m per tick
    double hoistLength = 0;      // unstretched cable length from the hoist drive, never below 6
    double hoistSpeed = 0;       // m per tick
    bool skewControlActive = false;
    double wagonShift = 0;   // common y shift of both wagons (sway controller); kept across resets
    double simMass = 0;      // load mass of the dynamics, ramps toward the operator's mass
    math::matrixT cgOffset;  // 3 x 1; only z changes

    // Values of the sub-steps and the outputs.
    double trolleyPos = 0;
    double cableLengthA = 0;  // unstretched length of cables 1 and 2
    double cableLengthB = 0;  // unstretched length of cables 3 and 4
    double wagonPos = 0;      // first wagon at +wagonPos, second at -wagonPos along x
    double wagonSpeed = 0;    // m/s
    double swingAngle = 0;
    double swingRate = 0;

    // Load body.
    math::matrixT loadPos;  // 3 x 1
    math::matrixT loadVel;
    math::matrixT loadVelPrev;
    math::matrixT loadAcc;
    math::matrixT loadAccPrev;
    math::matrixT angles;  // (phi about x, theta about y, psi about z); psi is the skew
    math::matrixT angleRates;
    math::matrixT angleRatesPrev;
    math::matrixT omega;  // angular velocity in the load's frame
    math::matrixT omegaDot;
    math::matrixT omegaDotPrev;
    math::matrixT inertiaFactors;
    math::matrixT inertia;  // principal moments about the load's x, y, z

    // Cables.
    math::matrixT attachLocal;     // 3 x 4, lower attachments in the load frame
    math::matrixT topPoints;       // 3 x 4, upper anchors; z is 45.5
    math::matrixT rotationMatrix;  // 3 x 3
    math::matrixT attachRotated;   // 3 x 4, moment arms
    math::matrixT loadPoints;      // 3 x 4, lower cable ends in the world
    math::matrixT cableVectors;    // 3 x 4, lower end to upper anchor
    math::matrixT cableLengths;    // 1 x 4, stretched
    math::matrixT elongation;      // 1 x 4
    math::matrixT elongationPrev;
    math::matrixT elongationRate;
    math::matrixT cableForces;  // 3 x 4
    math::matrixT totalForce;   // 3 x 1
    math::matrixT moment;       // 3 x 1, about the load reference point
};
