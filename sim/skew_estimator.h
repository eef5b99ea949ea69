// The skew estimator: a smoothed skew angle and skew rate from the history of skew samples.
#pragma once

#include <cstdint>

struct SkewEstimator {
    static constexpr int kHistoryLength = 150;
    double history[kHistoryLength] = {};  // limited skew samples, entry 0 the newest
    double skewRateEstimate = 0;
    double skewAngleEstimate = 0;  // within -0.2 to +0.2
};

// Sizes of the three history windows for a mean cable length: N + 1 samples per window, windows
// D samples apart.
struct SkewWindows {
    std::int32_t N;
    std::int32_t K;
    std::int32_t D;
};
SkewWindows SkewWindowsFor(double meanLength);

// Takes one skew sample (at most 0.05 rad from the newest stored one) and re-estimates skew angle
// and rate from three overlapping windows of the history.
void UpdateSkewEstimate(SkewEstimator& estimator, double meanLength, double dt, double skewAngle);

// Fills the whole history with one skew, as initialisation does.
void FillSkewHistory(SkewEstimator& estimator, double skewAngle);
