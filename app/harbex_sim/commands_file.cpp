#include "commands_file.h"

#include <filesystem>
#include <fstream>

#include "cli/input_error.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

std::vector<CommandRow> ReadCommandsFile(const std::string& path, const OperatorInput& atStart) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError("--commands: " + Quoted(path) + " is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputError("--commands: cannot read file " + Quoted(path));

    Commands commands;
    try {
        commands = ParseCommands(file, atStart, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw InputError(Shown(path) + ":" + std::to_string(error.line) + ": " + error.what());
    }
    if (file.bad())
        throw InputError("--commands: cannot read file " + Quoted(path));
    return std::move(commands.rows);
}
