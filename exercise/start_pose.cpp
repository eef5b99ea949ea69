/*
 * Translates an exercise's start into the model's own structures, copying plain values and
 * converting only the skew's unit.
 */
#include "exercise/start_pose.h"

#include <cmath>

#include "params/number_text.h"
#include "sim/clock_tick.h"

InitialPose InitialPoseOf(const ExerciseStart& start) {
    InitialPose pose;
    pose.trolleyPos = start.trolley;
    pose.hoistLength = start.hoistLength;
    pose.simMass = start.loadMass;
    pose.cgZ = start.cgZ;
    pose.loadOffsetY = start.loadOffsetY;
    // The exercise gives degrees and the pose takes radians.
    pose.skew = start.skewDeg / 180.0 * kSliderPi;
    return pose;
}

void ApplyControllers(const ExerciseStart& start, CraneParameters& params) {
    params.swing = start.swing.button;
    params.swingMode = start.swing.mode;
    params.skew = start.skew.button;
    params.skewMode = start.skew.mode;
    params.sway = start.sway.button;
    params.swayMode = start.sway.mode;
}

std::string FieldText(double value) { return FormatSignificant(value, 17); }

// The 1e-9 taken off before rounding up absorbs division error: a quotient of 500.0000000001 gives
// 500 ticks, while 500.2 gives 501.
std::int64_t ExerciseTicks(const Exercise& exercise) {
    // A hair below a whole number of ticks still counts as that number.
    return static_cast<std::int64_t>(std::ceil(exercise.limits.time / kTickTime - 1e-9));
}
