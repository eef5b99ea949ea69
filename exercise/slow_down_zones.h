// Slow-down zones: as a crane's limit switches do, the operator's trolley and hoist commands are
// reduced near the trolley's end stops (+-62 m) and the hoist's shortest length (6 m), so that the
// drive arrives there at crawl speed instead of stopping dead. They act on the operator's input
// before the tick; the model's drives and equations stay as they are.
#pragma once

#include <optional>

#include "params/crane_parameters.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"

// What the zones read of the model: the drives' positions (m).
struct DriveReading {
    double trolleyPos = 0.0;  // trolleyDrivePos
    double hoistLength = 0.0;
};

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

// The input with the stick's trolley (y) and hoist (x) deflections reduced where they would drive
// toward a limit faster than allowed; hoisting out (away from the 6 m limit) passes unchanged.
OperatorInput ApplySlowDownZones(const OperatorInput& input, const DriveReading& drives,
                                 const DriveRating& trolley, const DriveRating& hoist);
