// An exercise's start as the model takes it: the initial pose for the model's data, the
// controller choices for the parameter set, and the load field texts.
#pragma once

#include <cstdint>
#include <string>

#include "exercise/exercise.h"
#include "params/crane_parameters.h"
#include "sim/initial_pose.h"

InitialPose InitialPoseOf(const ExerciseStart& start);

// Sets Swing/Skew/Sway and their modes as the exercise chooses them.
void ApplyControllers(const ExerciseStart& start, CraneParameters& params);

// A value as the text of a load field, in 17 significant digits so that it reads back the same.
std::string FieldText(double value);

// The ticks of the exercise's time limit (rounded up to whole ticks).
std::int64_t ExerciseTicks(const Exercise& exercise);
