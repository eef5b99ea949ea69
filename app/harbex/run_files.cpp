#include "run_files.h"

#include <filesystem>
#include <fstream>

#include "params/setting_keys.h"

const char* const kWindowUsage =
    "usage: harbex [--record FILE] [--replay FILE] [--trace FILE]\n"
    "\n"
    "The crane simulator's window.\n"
    "\n"
    "  --record FILE   write every change of the operator's input, of the load fields and of\n"
    "                  the configuration's values as the run goes (harbex-sim --commands reads it)\n"
    "  --replay FILE   play a recording (or a harbex-sim commands file) back; the driving keys\n"
    "                  do nothing meanwhile, Esc still ends the run\n"
    "  --trace FILE    one CSV row per tick, as harbex-sim --trace writes it\n"
    "  --help          show this text\n";

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(a, ignored), ignored) ==
           fs::weakly_canonical(fs::absolute(b, ignored), ignored);
}

OwnedFile OpenForWriting(const std::string& option, const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError(option + ": '" + path + "' is a folder, not a file");
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw RunOptionError(option + ": cannot write file '" + path + "'");
    return file;
}

std::vector<CommandRow> ReadRecording(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError("--replay: '" + path + "' is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RunOptionError("--replay: cannot read file '" + path + "'");
    // The window starts with the fields' own texts, as harbex-sim does without --mass and --cgz.
    Commands commands;
    try {
        commands = ParseCommands(file, OperatorInput{}, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw RunOptionError(path + ":" + std::to_string(error.line) + ": " + error.what());
    }
    if (file.bad())
        throw RunOptionError("--replay: cannot read file '" + path + "'");
    return std::move(commands.rows);
}

}  // namespace

WindowOptions ParseWindowOptions(int argc, char** argv)
{
    WindowOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                throw RunOptionError(option + ": missing file name");
            return argv[++i];
        };
        if (option == "--help") {
            options.help = true;
            return options;
        } else if (option == "--record") {
            options.record = value();
        } else if (option == "--replay") {
            options.replay = value();
        } else if (option == "--trace") {
            options.trace = value();
        } else if (option.rfind("--", 0) == 0) {
            throw RunOptionError(option + ": unknown option (see --help)");
        }
    }
    return options;
}

RunFiles OpenRunFiles(const WindowOptions& options)
{
    if (SameFile(options.record, options.trace))
        throw RunOptionError("--trace: '" + options.trace + "' is the --record file too");
    if (SameFile(options.replay, options.record))
        throw RunOptionError("--record: '" + options.record + "' is the recording being replayed");
    if (SameFile(options.replay, options.trace))
        throw RunOptionError("--trace: '" + options.trace + "' is the recording being replayed");
    RunFiles files;
    if (!options.replay.empty()) {
        files.replayPath = options.replay;
        files.replay = ReadRecording(options.replay);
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
