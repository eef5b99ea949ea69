#include "options.h"

#include <charconv>
#include <cstring>

#include "cli/input_error.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

const char* const kUsage =
    "usage: harbex-sim [--ticks N] [--defaults | --settings FILE] [--set KEY=VALUE]...\n"
    "                  [--mass TEXT] [--cgz TEXT] [--commands FILE]\n"
    "                  [--trace FILE|-] [--scene-log FILE|-] [--save-settings FILE]\n"
    "                  [--exercise FILE [--score FILE]] [--slow-down-zones]\n"
    "                  [--model classic|stable]\n"
    "\n"
    "Runs the crane model without a window, ticking like the main window's clock.\n"
    "\n"
    "  --ticks N             clock ticks to run (default 1000; 0 runs none)\n"
    "  --defaults            load every parameter's default\n"
    "  --settings FILE       load the parameters from this settings file\n"
    "                        (default: the per-user settings)\n"
    "  --set KEY=VALUE       after loading, set one parameter by its settings key; repeatable\n"
    "  --mass TEXT           text of the main window's Mass field (default 25000)\n"
    "  --cgz TEXT            text of the CG_Z field (default 0)\n"
    "  --commands FILE       operator input over time: CSV with the header\n"
    "                        tick,x,y,slider,b1,b2,b3,b4,reset\n"
    "                        or a recording of the window (harbex --record), with\n"
    "                        mass,cgz,set added\n"
    "  --trace FILE|-        one CSV row per tick\n"
    "  --scene-log FILE|-    every value sent to the scene\n"
    "  --save-settings FILE  write the parameter set to FILE after the run\n"
    "  --exercise FILE       run this exercise: its start pose, controllers and load, for its\n"
    "                        time unless --ticks is given\n"
    "  --score FILE          write the exercise's score to FILE as JSON\n"
    "  --slow-down-zones     slow the trolley and hoist commands near the end stops and the\n"
    "                        hoist's top limit (also on with Drive Limits/SLOWDOWN=1)\n"
    "  --model NAME          the model's arithmetic: stable (the default) or classic, the\n"
    "                        first model bit for bit; also --set Model=NAME\n"
    "  --help                show this text\n"
    "\n"
    "Ends with the six fields the main window would show. Bad input exits with status 2.\n";

namespace {

std::int64_t ParseTicks(const std::string& text) {
    std::int64_t ticks = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, ticks);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || ticks < 0)
        throw InputError("--ticks: " + Quoted(text) +
                         " is not a whole number of ticks (0 or more)");
    return ticks;
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool defaultsGiven = false;
    bool settingsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The option's value: the next argument, which must be there.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw InputError(Shown(option) + ": missing value");
            return argv[++i];
        };
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        } else if (option == "--ticks") {
            options.ticks = ParseTicks(value());
            options.ticksGiven = true;
        } else if (option == "--defaults") {
            if (settingsGiven)
                throw InputError("--defaults: cannot be combined with --settings");
            defaultsGiven = true;
            options.source = Options::Source::kDefaults;
        } else if (option == "--settings") {
            if (defaultsGiven)
                throw InputError("--settings: cannot be combined with --defaults");
            settingsGiven = true;
            options.source = Options::Source::kSettingsFile;
            options.settingsFile = value();
            if (options.settingsFile.empty())
                throw InputError("--settings: empty file name");
        } else if (option == "--set") {
            const std::string assignment = value();
            const std::size_t equals = assignment.find('=');
            if (equals == std::string::npos || equals == 0)
                throw InputError("--set: " + Quoted(assignment) + " is not KEY=VALUE");
            const std::string key = assignment.substr(0, equals);
            const std::string setting = assignment.substr(equals + 1);
            // The model is no parameter of the store: the same as --model, in the given order.
            if (key == kModelKey) {
                const std::string problem = SettingProblem(key, setting);
                if (!problem.empty())
                    throw InputError("--set: " + problem);
                options.model = *ParseModelName(setting);
            } else {
                options.sets.emplace_back(key, setting);
            }
        } else if (option == "--mass") {
            options.mass = value();
        } else if (option == "--cgz") {
            options.cgz = value();
        } else if (option == "--commands") {
            options.commandsFile = value();
            if (options.commandsFile.empty())
                throw InputError("--commands: empty file name");
        } else if (option == "--trace") {
            options.traceFile = value();
            if (options.traceFile.empty())
                throw InputError("--trace: empty file name");
        } else if (option == "--scene-log") {
            options.sceneLogFile = value();
            if (options.sceneLogFile.empty())
                throw InputError("--scene-log: empty file name");
        } else if (option == "--save-settings") {
            options.saveSettingsFile = value();
            if (options.saveSettingsFile.empty())
                throw InputError("--save-settings: empty file name");
        } else if (option == "--exercise") {
            options.exerciseFile = value();
            if (options.exerciseFile.empty())
                throw InputError("--exercise: empty file name");
        } else if (option == "--score") {
            options.scoreFile = value();
            if (options.scoreFile.empty())
                throw InputError("--score: empty file name");
        } else if (option == "--model") {
            const std::string name = value();
            const auto model = ParseModelName(name);
            if (!model)
                throw InputError("--model: " + Quoted(name) + " is not a model (" + kModelNames +
                                 ")");
            options.model = *model;
        } else if (option == "--slow-down-zones") {
            options.slowDownZones = true;
        } else {
            throw InputError(Shown(option) + ": unknown option (see --help)");
        }
    }
    return options;
}
