// Exercise files: JSON in the format of README.md ("Exercises"), read into an Exercise.
#pragma once

#include <stdexcept>
#include <string>

#include "exercise/exercise.h"

// A file that is not a valid exercise. what() is one line: the file, the place in it (a line and
// column for broken JSON, a JSON pointer such as /start/hoist_m otherwise) and the problem.
class ExerciseError : public std::runtime_error {
public:
    explicit ExerciseError(const std::string& message) : std::runtime_error(message) {}
};

// Reads an exercise from the text of the file `fileName` (used in messages and for the name).
Exercise ParseExercise(const std::string& text, const std::string& fileName);

// Reads the file; a missing or unreadable file is an ExerciseError too.
Exercise LoadExerciseFile(const std::string& path);
