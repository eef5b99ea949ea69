// Slow-down zones: as a crane's limit switches do, the operator's trolley and hoist commands are
// reduced near the trolley's end stops (+-62 m), the hoist's shortest length (6 m) and, paying
// out, where the container would reach the quay, so that the drive arrives there at crawl speed
// instead of stopping dead (or setting the container down hard). They act on the operator's input
// before the tick; the model's drives and equations stay as they are.
#pragma once

#include <limits>
#include <optional>

#include "params/crane_parameters.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"

// What the zones read of the model: the drives' positions and the container's height (m).
struct DriveReading {
    double trolleyPos = 0.0;  // trolleyDrivePos
    double hoistLength = 0.0;
    // The container's lowest point above the quay's surface (ContainerBottom); infinite: nothing
    // under the load.
    double containerBottom = std::numeric_limits<double>::infinity();
};

// The quay's surface in the crane frame, z m (res/tools/make_world.py: the concrete's top; the
// paving and lane markings add 0.01 and 0.02 m, the crane rails at x = +-15 m stand 0.16 m).
constexpr double kQuaySurface = 0.0;

// The container's height above the quay's surface at which paying out stops, m. The hoist stops
// within a few centimetres more (the crawl, the drive's last step) and the load bounces a few on
// its cables, so the container comes to rest 0.3 to 0.4 m up, clear of the crane rails' 0.16 m.
constexpr double kQuayClearance = 0.4;

// The reading of the model's data; none before the first tick and while a reset is pending, when
// the next step starts from the initial pose at rest.
std::optional<DriveReading> DriveReadingOf(const CraneData& data);

// A drive's rating as the zones use it, in the model's units: m per tick, and m per tick per tick.
struct DriveRating {
    double speed = 0.0;
    double deceleration = 0.0;
};

// The trolley's and the hoist's ratings from the parameter set (TXVELOC, TXACCEL, CLVELOC,
// CLACCEL, in m/s and m/s2): the rated speed, and a quarter of the rated acceleration as the
// braking deceleration, never above what the drive's own ramp can follow.
DriveRating TrolleyRating(const CraneParameters& params);
DriveRating HoistRating(const CraneParameters& params);

// Speed at which a drive arrives at its limit (m per tick, 0.33 m/s).
constexpr double kCrawlSpeed = 0.02;

// The fastest speed toward a limit `distance` metres away from which the drive, braking at its
// rated deceleration, comes down to crawl speed at the limit; never above the rated speed; 0 at
// or past the limit.
double AllowedSpeedToLimit(double distance, const DriveRating& rating);

// The height of the container's lowest corner above the quay's surface, m, from the load's pose
// in the model's data (how: slow_down_zones.cpp).
double ContainerBottom(const CraneState& state);

// The input with the stick's trolley (y) and hoist (x) deflections reduced where they would drive
// toward a limit faster than allowed: hoisting in toward 6 m, and paying out toward the quay (the
// container's bottom kQuayClearance above it).
OperatorInput ApplySlowDownZones(const OperatorInput& input, const DriveReading& drives,
                                 const DriveRating& trolley, const DriveRating& hoist);
