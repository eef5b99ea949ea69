// Exercise files: JSON in the format of README.md ("Exercises"), read into an Exercise.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "exercise/exercise.h"

// The largest exercise file read: the shipped ones are a few kB; /dev/zero and the like end here.
constexpr std::size_t kLargestExerciseFile = 1u << 20;

// A file that is not a valid exercise. what() is one line: the file, the place in it (a line and
// column for broken JSON, a JSON pointer such as /start/hoist_m otherwise) and the problem. Text
// taken from the file (an unknown key, a token) is escaped and cut, so the line stays short.
class ExerciseError : public std::runtime_error {
public:
    explicit ExerciseError(const std::string& message)
        : std::runtime_error(message), reason_(message) {}
    // `place` empty: the problem is the file's as a whole (missing, a folder, too large).
    ExerciseError(const std::string& file, const std::string& place, const std::string& problem);

    // The place and the problem without the file, e.g. "/start/hoist_m: out of range: 6 to 40"
    // (the whole message when made from one).
    const std::string& Reason() const { return reason_; }
    // The file's title when the file is JSON with a text title, so a list can still name it.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

private:
    std::string reason_;
    std::string title_;
};

// Reads an exercise from the text of the file `fileName` (used in messages and for the name).
Exercise ParseExercise(const std::string& text, const std::string& fileName);

// Reads the file, at most kLargestExerciseFile bytes; a missing or unreadable file, and anything
// but a regular file (a folder, a FIFO, a device), is an ExerciseError too.
Exercise LoadExerciseFile(const std::string& path);
