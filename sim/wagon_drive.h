// The skew wagon drive: runs the two wagons against each other along x, by hand toward the
// slider's target or by the skew controller.
#pragma once

#include "math/matrix.h"
#include "params/crane_parameters.h"
#include "sim/skew_estimator.h"

// What the drive remembers from its last call; initialisation of the crane state leaves it alone.
struct WagonDriveMemory {
    double velocity = 0;      // m/s, the speed returned last
    double acceleration = 0;  // m/s2 of the last call
};

extern WagonDriveMemory theWagonDriveMemory;

// Returns the new wagon speed; the caller integrates wagonPos. Advances the skew estimator in
// both modes.
double WagonDrive(WagonDriveMemory& memory, SkewEstimator& estimator,
                  const CraneParameters& params, double dt, double skewAngle, double skewCommand,
                  bool automatic, double wagonPos, double wagonSpeed, math::matrixT cableLengths,
                  math::matrixT inertiaFactors);
