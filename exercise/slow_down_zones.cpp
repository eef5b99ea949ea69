#include "exercise/slow_down_zones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/rotation.h"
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

// Reads an element through a copy, leaving the state's own storage as it is.
double Element(const math::matrixT& m, std::uint32_t row, std::uint32_t col = 0) {
    math::matrixT copy = m;
    return copy(row, col);
}

// The container as the world draws it (res/tools/make_world.py, the Container node): the corner
// posts reach 1.23 m along the travel and 6.39 m across from its centre line, and their feet are
// 3.11 m below the spreader's top, where the cables end (0.72 m above the node's origin, the box's
// floor 2.38 m and the posts 0.01 m more below it).
constexpr double kCornerAlong = 1.23;
constexpr double kCornerAcross = 6.39;
constexpr double kFeetUnderCableEnds = 3.11;

}  // namespace

// Where the container's bottom is. The model turns the load about its centre of gravity, loadPos
// + cgOffset (the trace's loadZ + cgZ), and the cables end at attachLocal in that frame, fixed at
// initialisation 1.22 m above loadPos (kAttachmentHeight): 0.72 m above the centre for the start
// pose's CG_Z of 0.5, which is where the world draws the cable ends over the node's origin, so the
// drawn container hangs where the cables hold it. The offset then moves toward the typed CG_Z
// while attachLocal stays, and the cables keep loadZ + cgZ in place: loadZ alone drifts against
// the container (0.5 m up for CG_Z 0), so the height is taken from the centre, not from loadZ.
// Upright, the feet are at loadZ + cgZ + attachLocal.z - 3.11, at the start loadZ + 1.22 - 3.11;
// tilted, the lowest is the lowest of the corners (+-1.23, +-6.39, attachLocal.z - 3.11) of the
// load's frame turned by the load's rotation.
double ContainerBottom(const CraneState& state) {
    const double centre = Element(state.loadPos, 2) + Element(state.cgOffset, 2);
    const double feet = Element(state.attachLocal, 2) - kFeetUnderCableEnds;
    math::matrixT turn = math::rotation_matrix(state.angles);
    const double lowest = centre + turn(2, 2) * feet - kCornerAlong * std::abs(turn(2, 0)) -
                          kCornerAcross * std::abs(turn(2, 1));
    return lowest - kQuaySurface;
}

std::optional<DriveReading> DriveReadingOf(const CraneData& data) {
    if (!data.state || !data.stateInitialised)
        return std::nullopt;
    return DriveReading{data.state->trolleyDrivePos, data.state->hoistLength,
                        ContainerBottom(*data.state)};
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
    // The hoist's target speed is x / 6: x < 0 hoists in toward 6 m, x > 0 pays out toward the
    // quay, at most at the rated speed, so that the braking toward it starts from a speed it plans
    // for; with nothing under the load paying out has no limit.
    const double hoistIn = AllowedSpeedToLimit(drives.hoistLength - kMinHoistLength, hoist);
    out.x = std::max(input.x, -kHoistAxisDivisor * hoistIn);
    if (drives.containerBottom != std::numeric_limits<double>::infinity()) {
        const double payOut = AllowedSpeedToLimit(drives.containerBottom - kQuayClearance, hoist);
        out.x = std::min(out.x, kHoistAxisDivisor * payOut);
    }
    return out;
}
