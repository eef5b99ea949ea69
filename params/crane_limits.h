// The crane's limits: the fixed numbers of its drives, its operator controls and its geometry that
// the model, the exercises and the input sources must agree on.
#pragma once

#include <cstdint>

// The trolley's end stops, m either side of 0: the drive holds the trolley between them.
constexpr double kTrolleyEndStop = 62.0;

// The hoist's shortest cable, m: the drive pays in no further, so the load never reaches the
// wagons.
constexpr double kMinHoistLength = 6.0;

// The skew slider's range, whole degrees either side of 0: the operator's skew command.
constexpr std::int32_t kSkewSliderLimit = 10;

// What the main window's load fields hold before the operator edits them: a 25 t container with
// its centre of gravity at the reference point.
inline constexpr char kDefaultMassText[] = "25000";
inline constexpr char kDefaultCgZText[] = "0";

// The height of the upper cable anchors on the wagons, m, shared by the model and the scene.
constexpr double kAnchorHeight = 45.5;
