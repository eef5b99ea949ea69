// The skew estimator's windows and estimates, and the control law's scheduled gains.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "sim/skew_control.h"
#include "sim/skew_estimator.h"

namespace {

constexpr double kDt = 0.02;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct WindowCase {
    double meanLength;
    std::int32_t N;
    std::int32_t K;
    std::int32_t D;
};

class SkewWindowSizes : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SkewWindowSizes, FollowTheMeanCableLength) {
    const SkewWindows w = SkewWindowsFor(GetParam().meanLength);
    EXPECT_EQ(w.N, GetParam().N);
    EXPECT_EQ(w.K, GetParam().K);
    EXPECT_EQ(w.D, GetParam().D);
    // The oldest entry the windows read stays inside the history.
    EXPECT_LT(2 * w.D + w.N, SkewEstimator::kHistoryLength);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SkewWindowSizes,
    ::testing::Values(WindowCase{6.0, 20, 8, 12}, WindowCase{20.0, 20, 8, 12},
                      WindowCase{20.99, 20, 8, 12}, WindowCase{25.0, 25, 10, 15},
                      WindowCase{25.7, 25, 10, 15}, WindowCase{67.99, 67, 26, 41},
                      // Bounded: longer cables, runaway lengths and lengths that are not a number.
                      WindowCase{68.0, 67, 26, 41}, WindowCase{1.0e300, 67, 26, 41},
                      WindowCase{kInf, 67, 26, 41}, WindowCase{-kInf, 20, 8, 12},
                      WindowCase{-1.0e300, 20, 8, 12},
                      WindowCase{std::numeric_limits<double>::quiet_NaN(), 20, 8, 12}));

double SteadyEstimate(double skew, double meanLength) {
    SkewEstimator estimator;
    FillSkewHistory(estimator, skew);
    for (int n = 0; n < 200; ++n) {
        UpdateSkewEstimate(estimator, meanLength, kDt, skew);
    }
    EXPECT_EQ(estimator.skewRateEstimate, 0.0);
    return estimator.skewAngleEstimate;
}

TEST(SkewEstimator, SteadySkewIsEstimatedWithTheWindowBias) {
    // (N + 1) / N times the skew: 0.104 for 0.1 rad at N = 25.
    EXPECT_NEAR(SteadyEstimate(0.1, 25.3), 0.104, 1e-15);
    EXPECT_NEAR(SteadyEstimate(0.1, 10.0), 0.105, 1e-15);
    EXPECT_NEAR(SteadyEstimate(-0.05, 40.0), -0.05 * 41 / 40, 1e-15);
}

TEST(SkewEstimator, LargeSkewIsEstimatedAtMostPointTwo) {
    EXPECT_EQ(SteadyEstimate(0.5, 25.0), 0.2);
    EXPECT_EQ(SteadyEstimate(-0.5, 25.0), -0.2);
}

TEST(SkewEstimator, JumpEntersAsSamplesOfPointZeroFive) {
    SkewEstimator estimator;
    FillSkewHistory(estimator, 0.0);
    for (int n = 0; n < 8; ++n) {
        UpdateSkewEstimate(estimator, 25.0, kDt, 0.3);
    }
    const double expected[8] = {0.3, 0.3, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(estimator.history[i], expected[i], 1e-15) << i;
    }
    EXPECT_EQ(estimator.history[8], 0.0);
    // The same downward.
    for (int n = 0; n < 6; ++n) {
        UpdateSkewEstimate(estimator, 25.0, kDt, 0.0);
    }
    EXPECT_NEAR(estimator.history[0], 0.0, 1e-15);
    EXPECT_NEAR(estimator.history[1], 0.05, 1e-15);
}

TEST(SkewEstimator, RisingSkewGivesARisingRate) {
    SkewEstimator estimator;
    FillSkewHistory(estimator, 0.0);
    double skew = 0;
    for (int n = 0; n < 150; ++n) {
        skew += 0.001;  // 0.05 rad/s
        UpdateSkewEstimate(estimator, 25.0, kDt, skew);
    }
    // The window bias shows in the rate as well: (N + 1) / N times the slope.
    EXPECT_NEAR(estimator.skewRateEstimate, 0.05 * 26 / 25, 1e-9);
}

// Skew samples and their mirror image give estimates of exactly opposite sign, also where the
// limits of the slope change, of a sample's step and of the estimate act: every limit is the
// same either way.
TEST(SkewEstimator, MirroredSamplesGiveMirroredEstimates) {
    SkewEstimator up;
    SkewEstimator down;
    FillSkewHistory(up, 0.0);
    FillSkewHistory(down, 0.0);
    bool estimateLimited = false;
    for (int n = 0; n < 400; ++n) {
        // Bends sharp enough that the slope's change is limited, one way and then the other.
        const double skew = n < 200 ? 0.0015 * n * std::sin(n * 0.21) : 0.3 * std::cos(n * 0.05);
        UpdateSkewEstimate(up, 25.0, kDt, skew);
        UpdateSkewEstimate(down, 25.0, kDt, -skew);
        ASSERT_EQ(down.skewRateEstimate, -up.skewRateEstimate) << n;
        ASSERT_EQ(down.skewAngleEstimate, -up.skewAngleEstimate) << n;
        estimateLimited = estimateLimited || std::abs(up.skewAngleEstimate) == 0.2;
    }
    EXPECT_TRUE(estimateLimited);
}

TEST(SkewEstimator, LongCablesNeverReadPastTheHistory) {
    SkewEstimator estimator;
    FillSkewHistory(estimator, 0.1);
    for (double length : {67.5, 68.0, 200.0, 1.0e12, kInf}) {
        UpdateSkewEstimate(estimator, length, kDt, 0.1);
        EXPECT_NEAR(estimator.skewAngleEstimate, 0.1 * 68 / 67, 1e-15) << length;
    }
}

struct GainCase {
    double meanLength;
    double h;
    double g;
    double e;
};

class SkewGainSchedule : public ::testing::TestWithParam<GainCase> {};

TEST_P(SkewGainSchedule, MatchesTheWorkedGains) {
    const SkewGains gains = SkewControlGains(GetParam().meanLength, 1.3514);
    EXPECT_NEAR(gains.h, GetParam().h, 0.01);
    EXPECT_NEAR(gains.g, GetParam().g, 0.01);
    EXPECT_NEAR(gains.e, GetParam().e, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rows, SkewGainSchedule,
                         ::testing::Values(GainCase{25.0, -234950.47, -45000, -21231.90},
                                           GainCase{10.0, -158984.01, -34640.37, -27583.07}));

TEST(SkewControl, BothScheduleFormulasMeetAtSeventeenMetres) {
    const SkewGains at = SkewControlGains(17.0, 1.3514);
    const SkewGains below = SkewControlGains(17.0 - 1e-9, 1.3514);
    EXPECT_NEAR(at.h, below.h, 1e-4);
    EXPECT_NEAR(at.g, below.g, 1e-4);
    EXPECT_NEAR(at.e, below.e, 1e-4);
    EXPECT_EQ(at.g, -45000.0);
}

TEST(SkewControl, GainsAreLimited) {
    // Very long cables: e and f grow past their limits.
    const SkewGains longCables = SkewControlGains(200.0, 1.3514);
    EXPECT_EQ(longCables.h, -280000.0);
    // Very short cables: f rises above -20000, e falls below -40000.
    const SkewGains shortCables = SkewControlGains(-40.0, 1.3514);
    EXPECT_EQ(shortCables.h, -20000.0);
    EXPECT_EQ(shortCables.e, -40000.0);
}

TEST(SkewControl, OutputPushesBackAgainstSkewRateOffsetAndSpeed) {
    SkewEstimator estimator;
    estimator.skewAngleEstimate = 0.1;
    estimator.skewRateEstimate = 0.02;
    // With the worked gains at 25 m: -234950.47 x 0.02 - 45000 x (0.1 - 0.05)
    // - 21231.90 x (0.2 - 0.05 x 2.79) - 10000 x 0.1.
    const double u = SkewControlOutput(estimator, 25.0, 1.3514, 0.2, 0.1, 0.05);
    EXPECT_NEAR(u, -9233.54, 0.01);
}

}  // namespace
