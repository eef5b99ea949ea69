#include "sim/skew_control.h"

#include <algorithm>
#include <cmath>

namespace {

// The gain schedule over the mean cable length l (m) and the inertia factor k (r = sqrt(k)).
// e, on the wagon offset error: (69 / r + 180) l - (8400 / k + 21000).
constexpr double kOffsetGainPerLengthRoot = 69;
constexpr double kOffsetGainPerLength = 180;
constexpr double kOffsetGainBaseInertia = 8400;
constexpr double kOffsetGainBase = 21000;
// f, on the skew rate: (-35000 - 102000 k) - 2888 l / r.
constexpr double kRateGainBase = -35000;
constexpr double kRateGainPerInertia = 102000;
constexpr double kRateGainPerLengthRoot = 2888;
// g, on the skew error.
constexpr double kSkewGain = -45000;
// Below this length, with c = 17 - l, short-cable terms join in; they vanish at 17 m, so both
// schedules meet there.
constexpr double kShortCableLength = 17;
constexpr double kShortSkewGain = 2000;
constexpr double kShortRateGain = 2656;
constexpr double kShortRateGainSquare = 300;
constexpr double kShortOffsetGain = 533;
// The limits of the rate gain h and the floor of the offset gain e.
constexpr double kMinRateGain = -280000;
constexpr double kMaxRateGain = -20000;
constexpr double kMinOffsetGain = -40000;
// The gain on the wagon speed.
constexpr double kWagonSpeedGain = 10000;

}  // namespace

SkewGains SkewControlGains(double meanLength, double k) {
    const double l = meanLength;
    const double r = std::sqrt(k);

    double e = (kOffsetGainPerLengthRoot / r + kOffsetGainPerLength) * l -
               (kOffsetGainBaseInertia / k + kOffsetGainBase);
    double f = (kRateGainBase - k * kRateGainPerInertia) - (l * kRateGainPerLengthRoot) / r;
    double g = kSkewGain;
    if (l < kShortCableLength) {
        const double c = kShortCableLength - l;
        g = c * kShortSkewGain / k + kSkewGain;
        f = f + (r * (c * kShortRateGain) + r * (c * c * kShortRateGainSquare));
        e = e - c * kShortOffsetGain / k;
    }

    // Value first, so that a gain that is not a number stays so.
    const double h = std::clamp(f, kMinRateGain, kMaxRateGain);
    e = std::max(e, kMinOffsetGain);
    return SkewGains{h, g, e};
}

double SkewControlOutput(const SkewEstimator& estimator, double meanLength, double k,
                         double wagonPos, double wagonSpeed, double skewCommand) {
    const SkewGains gains = SkewControlGains(meanLength, k);
    return (gains.h * estimator.skewRateEstimate +
            (estimator.skewAngleEstimate - skewCommand) * gains.g) +
           gains.e * (wagonPos - skewCommand * kOffsetPerRadian) - wagonSpeed * kWagonSpeedGain;
}
