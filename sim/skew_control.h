// The skew control law: state feedback on the skew estimate and the wagons, gains scheduled on
// the mean cable length.
#pragma once

#include "sim/skew_estimator.h"

// Gains of the control law at one mean cable length: h on the skew rate, g on the skew error,
// e on the wagon offset error.
struct SkewGains {
    double h;
    double g;
    double e;
};
SkewGains SkewControlGains(double meanLength, double k);

// The raw control output u (force-like; the wagon drive divides it by 1500). Reads the estimates
// that UpdateSkewEstimate of the same sub-step left; k is inertiaFactors(2).
double SkewControlOutput(const SkewEstimator& estimator, double meanLength, double k,
                         double wagonPos, double wagonSpeed, double skewCommand);
