// Bad input on the command line or in a file: ends the program with status 2 before anything
// is written to standard output.
#pragma once

#include <stdexcept>
#include <string>

class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};
