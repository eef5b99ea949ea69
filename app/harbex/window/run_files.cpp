#include "window/run_files.h"

#include <filesystem>
#include <fstream>
#include <tuple>

#include "cli/file_identity.h"
#include "cli/input_error.h"
#include "params/setting_keys.h"

namespace {

OwnedFile OpenForWriting(const std::string& option, const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError(option + ": '" + path + "' is a folder, not a file");
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw RunOptionError(option + ": cannot write file '" + path + "'");
    return file;
}

std::vector<CommandRow> ReadRecording(const std::string& path, const OperatorInput& atStart) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError("--replay: '" + path + "' is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RunOptionError("--replay: cannot read file '" + path + "'");
    // The window starts with the fields' own texts (or an exercise's), as harbex-sim does.
    Commands commands;
    try {
        commands = ParseCommands(file, atStart, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw RunOptionError(path + ":" + std::to_string(error.line) + ": " + error.what());
    }
    if (file.bad())
        throw RunOptionError("--replay: cannot read file '" + path + "'");
    return std::move(commands.rows);
}

}  // namespace

RunFiles OpenRunFiles(const WindowOptions& options, const OperatorInput& atStart) {
    // The same identity check as harbex-sim's: device and inode, not spelling.
    std::vector<NamedFile> apart;
    for (const auto& [option, path, output] : {std::tuple{"--replay", options.replay, false},
                                               std::tuple{"--exercise", options.exercise, false},
                                               std::tuple{"--record", options.record, true},
                                               std::tuple{"--trace", options.trace, true}}) {
        if (!path.empty())
            apart.push_back({option, path, output});
    }
    try {
        CheckDistinctFiles(apart);
    } catch (const InputError& error) {
        throw RunOptionError(error.what());
    }
    RunFiles files;
    if (!options.replay.empty()) {
        files.replayPath = options.replay;
        files.replay = ReadRecording(options.replay, atStart);
        files.replaying = true;
    }
    if (!options.record.empty()) {
        files.recordPath = options.record;
        files.record = OpenForWriting("--record", options.record);
    }
    if (!options.trace.empty()) {
        files.tracePath = options.trace;
        files.trace = OpenForWriting("--trace", options.trace);
    }
    return files;
}
