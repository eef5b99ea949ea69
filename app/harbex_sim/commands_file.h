// Operator input over time, read from the commands file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row: the joystick and slider from `tick` on, until the next row.
struct CommandRow {
    std::int64_t tick = 0;
    double x = 0.0;
    double y = 0.0;
    std::int32_t slider = 0;
    std::int32_t buttons[4] = {0, 0, 0, 0};
    bool reset = false;
};

extern const char* const kCommandsHeader;

// Reads and checks the whole file; raises InputError with the file, line and what is wrong.
std::vector<CommandRow> ReadCommandsFile(const std::string& path);
