/*
 * Turns the record, trace and replay options into the files a run works with. OpenRunFiles first
 * rejects options that name the same file, then reads the whole recording into memory, and only
 * then opens the outputs. Problems found on the way are thrown as RunOptionError, with a message
 * for the user.
 */
#include "run_files.h"

#include <filesystem>
#include <fstream>

#include "params/setting_keys.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    // An option left out is empty; two of those are no clash.
    if (a.empty() || b.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Compares resolved paths, so "out.csv" and "./out.csv" match. The weak form also accepts a
    // file that does not exist yet, as an output often does not.
    return fs::weakly_canonical(fs::absolute(a, ignored), ignored) ==
           fs::weakly_canonical(fs::absolute(b, ignored), ignored);
}

OwnedFile OpenForWriting(const std::string& option, const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError(option + ": '" + path + "' is a folder, not a file");
    // This empties an existing file, so the SameFile checks must have run before.
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw RunOptionError(option + ": cannot write file '" + path + "'");
    return file;
}

std::vector<CommandRow> ReadRecording(const std::string& path, const OperatorInput& atStart) {
    std::error_code ignored;
    // On Linux a folder can be opened for reading and fails only at the first read, so it is ruled
    // out first.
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
    // Tells a read error from the ordinary end, so that a recording cut short is not replayed as
    // complete.
    if (file.bad())
        throw RunOptionError("--replay: cannot read file '" + path + "'");
    return std::move(commands.rows);
}

}  // namespace

RunFiles OpenRunFiles(const WindowOptions& options, const OperatorInput& atStart) {
    if (SameFile(options.record, options.trace))
        throw RunOptionError("--trace: '" + options.trace + "' is the --record file too");
    if (SameFile(options.replay, options.record))
        throw RunOptionError("--record: '" + options.record + "' is the recording being replayed");
    if (SameFile(options.replay, options.trace))
        throw RunOptionError("--trace: '" + options.trace + "' is the recording being replayed");
    RunFiles files;
    // Read before any output is opened: a faulty recording throws while the old output files are
    // still intact.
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
