#include "sim/skew_estimator.h"

namespace {

// The windows reach history entry 2 D + N, which stays inside the 150 entries up to N = 67.
constexpr std::int32_t kMinWindow = 20;
constexpr std::int32_t kMaxWindow = 67;

double WindowSum(const SkewEstimator& estimator, std::int32_t start, std::int32_t n) {
    double sum = 0.0;
    for (std::int32_t i = start; i <= start + n; ++i) {
        sum = sum + estimator.history[i];
    }
    return sum;
}

}  // namespace

SkewWindows SkewWindowsFor(double meanLength) {
    std::int32_t n = kMinWindow;
    // Only a length inside the window range is truncated to an integer; beyond it (a hoist
    // paid out past 68 m, or a runaway length of infinity) the window stays at its bound, and a
    // length that is not a number keeps the shortest window.
    if (meanLength >= kMaxWindow + 1) {
        n = kMaxWindow;
    } else if (meanLength > kMinWindow) {
        const std::int32_t j = static_cast<std::int32_t>(meanLength);
        n = j > kMinWindow ? j : kMinWindow;
    }
    const std::int32_t k = static_cast<std::int32_t>(0.4 * n);
    return SkewWindows{n, k, n - k};
}

void UpdateSkewEstimate(SkewEstimator& estimator, double meanLength, double dt, double skewAngle) {
    const SkewWindows windows = SkewWindowsFor(meanLength);
    const std::int32_t N = windows.N;
    const std::int32_t D = windows.D;

    double s = skewAngle;
    if (s - estimator.history[0] > 0.05) {
        s = estimator.history[0] + 0.05;
    }
    if (s - estimator.history[0] < -0.05) {
        s = estimator.history[0] - 0.05;
    }
    for (int i = SkewEstimator::kHistoryLength - 1; i >= 1; --i) {
        estimator.history[i] = estimator.history[i - 1];
    }
    estimator.history[0] = s;

    const double S0 = WindowSum(estimator, 0, N);
    const double S1 = WindowSum(estimator, D, N);
    const double S2 = WindowSum(estimator, 2 * D, N);
    const double m0 = S0 / N;
    const double m1 = S1 / N;
    const double m2 = S2 / N;

    const double T = D * dt;
    const double V1 = (m0 - m1) / T;
    const double V2 = (m1 - m2) / T;
    double q = (V1 - V2) / T;
    if (q > 0.02) {
        q = 0.02;
    } else if (q < -0.02) {
        q = -0.02;
    }

    estimator.skewRateEstimate = ((q * dt) * N) * 0.8 + V1;

    double p = (N * 0.5) * (dt * estimator.skewRateEstimate) + m0;
    if (p > 0.2) {
        p = 0.2;
    } else if (p < -0.2) {
        p = -0.2;
    }
    estimator.skewAngleEstimate = p;
}

void FillSkewHistory(SkewEstimator& estimator, double skewAngle) {
    for (double& sample : estimator.history) {
        sample = skewAngle;
    }
}
