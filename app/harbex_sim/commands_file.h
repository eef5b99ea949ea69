// Operator input over time, read from the commands file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/clock_tick.h"

// One row: the operator's input from `tick` on, until the next row; its Reset holds for `tick`
// only.
struct CommandRow {
    std::int64_t tick = 0;
    OperatorInput input;
};

extern const char* const kCommandsHeader;

// Reads and checks the whole file; raises InputError with the file, line and what is wrong. Each
// row's input starts from the one before it (the first from `atStart`), so what a row does not
// give holds on.
std::vector<CommandRow> ReadCommandsFile(const std::string& path, const OperatorInput& atStart);
