// The skew wagon drive: runs the two wagons against each other along x, by hand toward the
// slider's target or by the skew controller.
#pragma once

#include "params/crane_parameters.h"
#include "sim/skew_estimator.h"

// What the drive remembers from its last call; initialisation of the crane state leaves it alone.
struct WagonDriveMemory {
    double velocity = 0;      // m/s, the speed returned last
    double acceleration = 0;  // m/s2 of the last call
};

// What the drive reads of the crane in one sub-step.
struct WagonDriveInput {
    double dt = 0;           // sub-step length, s
    double skewAngle = 0;    // the load's skew, angles(2)
    double skewCommand = 0;  // the slider's skew, rad
    bool automatic = false;  // the skew controller drives the wagons
    double wagonPos = 0;
    double wagonSpeed = 0;
    double cableLengths[4] = {0, 0, 0, 0};  // stretched, cables 1 to 4
    double skewInertiaFactor = 0;           // inertiaFactors(2), for the control law's gains
};

// Returns the new wagon speed; the caller integrates wagonPos. Advances the skew estimator in
// both modes.
double WagonDrive(WagonDriveMemory& memory, SkewEstimator& estimator, const CraneParameters& params,
                  const WagonDriveInput& input);
