#include "exercise/slow_down_zones.h"

#include <algorithm>
#include <cmath>

#include "params/crane_limits.h"

namespace {

// The operator drives' speed ramp (sim/operator_drives.cpp); their limits are the crane's.
constexpr double kSpeedStep = 0.01;
// Braking is planned with at most four fifths of the ramp, so the drive keeps up with the falling
// allowed speed, and ends half a metre before the limit, for the step the speed may lag behind.
constexpr double kMostDeceleration = 0.8 * kSpeedStep;
constexpr double kMargin = 0.5;
// The zones brake at a quarter of the rated acceleration, so that braking adds little swing of its
// own (3 degrees of lean instead of 12 at the full rating): on the shortest cables the model has
// almost no swing damping, and a large swing there runs away.
constexpr double kBrakingShare = 0.25;

DriveRating RatingOf(double speed, double acceleration) {
    // m/s to m per tick, m/s2 to m per tick per tick.
    DriveRating r;
    r.speed = std::max(kCrawlSpeed, speed * kTickTime);
    r.deceleration =
        std::clamp(kBrakingShare * acceleration * kTickTime * kTickTime, 1e-4, kMostDeceleration);
    if (!std::isfinite(r.speed))
        r.speed = kCrawlSpeed;
    if (!std::isfinite(r.deceleration))
        r.deceleration = kMostDeceleration;
    return r;
}

}  // namespace

std::optional<DriveReading> DriveReadingOf(const CraneData& data) {
    if (!data.state || !data.stateInitialised)
        return std::nullopt;
    return DriveReading{data.state->trolleyDrivePos, data.state->hoistLength};
}

DriveRating TrolleyRating(const CraneParameters& params) {
    return RatingOf(params.txVeloc, params.txAccel);
}

DriveRating HoistRating(const CraneParameters& params) {
    return RatingOf(params.clVeloc, params.clAccel);
}

double AllowedSpeedToLimit(double distance, const DriveRating& rating) {
    if (!(distance > 0.0))
        return 0.0;
    // v^2 = 2 a d: the speed from which a steady deceleration a stops within d.
    const double braking = std::sqrt(2.0 * rating.deceleration * std::max(0.0, distance - kMargin));
    return std::clamp(braking, kCrawlSpeed, rating.speed);
}

OperatorInput ApplySlowDownZones(const OperatorInput& input, const DriveReading& drives,
                                 const DriveRating& trolley, const DriveRating& hoist) {
    OperatorInput out = input;
    // The trolley's target speed is -y / 3: y < 0 drives toward +62, y > 0 toward -62.
    const double towardPlus = AllowedSpeedToLimit(kTrolleyEndStop - drives.trolleyPos, trolley);
    const double towardMinus = AllowedSpeedToLimit(drives.trolleyPos + kTrolleyEndStop, trolley);
    out.y =
        std::clamp(input.y, -kTrolleyAxisDivisor * towardPlus, kTrolleyAxisDivisor * towardMinus);
    // The hoist's target speed is x / 6: x < 0 hoists in toward 6 m; paying out has no limit.
    const double hoistIn = AllowedSpeedToLimit(drives.hoistLength - kMinHoistLength, hoist);
    out.x = std::max(input.x, -kHoistAxisDivisor * hoistIn);
    return out;
}
