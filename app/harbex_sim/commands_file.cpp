/*
 * Reads a commands file whole, parses it from the given starting input, and turns both read and
 * format errors into an InputError that names the file.
 */
#include "commands_file.h"

#include <sstream>

#include "cli/input_error.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

std::vector<CommandRow> ReadCommandsFile(const std::string& path, const OperatorInput& atStart) {
    std::istringstream file;
    try {
        file.str(ReadCommandsText(path));
    } catch (const CommandsReadError& error) {
        throw InputError("--commands: " + Quoted(path) + " " + error.what());
    }
    Commands commands;
    try {
        commands = ParseCommands(file, atStart, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw InputError(Shown(path) + ":" + std::to_string(error.line) + ": " + error.what());
    }
    // A member of a local object is not moved implicitly; without std::move the rows would be
    // copied.
    return std::move(commands.rows);
}
