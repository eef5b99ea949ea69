// Operator input over time, read from the commands file (either form, see input/commands_format).
#pragma once

#include <string>
#include <vector>

#include "input/commands_format.h"

// Reads and checks the whole file; raises InputError with the file, line and what is wrong. Each
// row's input starts from the one before it (the first from `atStart`), so what a row does not
// give holds on.
std::vector<CommandRow> ReadCommandsFile(const std::string& path, const OperatorInput& atStart);
