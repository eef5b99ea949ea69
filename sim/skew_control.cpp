/*
 * Turns the skew estimate and the wagons' position and speed into one control output, with gains
 * worked out afresh on each call. k must be above zero, since the gains divide by it and by its
 * root.
 */
#include "sim/skew_control.h"

#include <cmath>

SkewGains SkewControlGains(double meanLength, double k) {
    const double l = meanLength;
    const double r = std::sqrt(k);

    double e = (69 / r + 180) * l - (8400 / k + 21000);
    double f = (-35000 - k * 102000) - (l * 2888) / r;
    double g = -45000;
    if (l < 17) {
        // Short cables: the extra terms vanish at 17 m, so both schedules meet there.
        const double c = 17 - l;
        g = c * 2000 / k - 45000;
        f = f + (r * (c * 2656) + r * (c * c * 300));
        e = e - c * 533 / k;
    }

    // For k = 1 and 20 m, f is -137000 - 57760 = -194760, inside the limits, so h takes it
    // unchanged.
    double h = f;
    if (f < -280000) {
        h = -280000;
    }
    if (f > -20000) {
        h = -20000;
    }
    if (e < -40000) {
        e = -40000;
    }
    return SkewGains{h, g, e};
}

double SkewControlOutput(const SkewEstimator& estimator, double meanLength, double k,
                         double wagonPos, double wagonSpeed, double skewCommand) {
    const SkewGains gains = SkewControlGains(meanLength, k);
    // A skew command of 0.1 rad puts the wagons' target at 0.279 m.
    return (gains.h * estimator.skewRateEstimate +
            (estimator.skewAngleEstimate - skewCommand) * gains.g) +
           gains.e * (wagonPos - skewCommand * 2.79) - wagonSpeed * 10000;
}
