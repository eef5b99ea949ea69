/*
 * Turns the command line into an Options value. ParseOptions hands the arguments to ReadOptions
 * together with a table whose rows pair an option with a handler, and a handler writes its value
 * into the Options. Handlers return an empty string for success and otherwise the text of the
 * problem; they do not throw. ParseOptions raises InputError when ReadOptions returns a problem.
 * The usage text is built from the same table, so a new row also reaches the help.
 */
#include "options.h"

#include <charconv>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "cli/option_table.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

namespace {

std::string ParseTicks(Options& options, const std::string& text) {
    std::int64_t ticks = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, ticks);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is refused
    // because the end was not reached. A number too large for 64 bits sets ec, "-1" fails the
    // range test, and "+5" is refused because from_chars takes no plus sign.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || ticks < 0)
        return Quoted(text) + " is not a whole number of ticks (0 or more)";
    options.ticks = ticks;
    // Kept apart from the number because a typed 1000 equals the default, and an exercise's own
    // time gives way only to a given --ticks.
    options.ticksGiven = true;
    return {};
}

// KEY=VALUE; the model is no parameter of the store: the same as --model, in the given order.
std::string ParseSet(Options& options, const std::string& assignment) {
    // The first equals sign splits, so "A=b=c" gives the key A and the setting "b=c". "A=" passes
    // this test with an empty setting, "=b" does not.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        return Quoted(assignment) + " is not KEY=VALUE";
    const std::string key = assignment.substr(0, equals);
    const std::string setting = assignment.substr(equals + 1);
    if (key != kModelKey) {
        // Neither key nor setting is checked here; OverrideStore::Set does that. Repeated keys all
        // stay in the list.
        options.sets.emplace_back(key, setting);
        return {};
    }
    // This check must come before the dereference below, which relies on a name that
    // ParseModelName knows.
    const std::string problem = SettingProblem(key, setting);
    if (problem.empty())
        options.model = *ParseModelName(setting);
    return problem;
}

// Writes the same field as --set with the model's key, so the later of the two wins. An unknown
// name leaves the model as it was.
std::string ParseModel(Options& options, const std::string& name) {
    const auto model = ParseModelName(name);
    if (!model)
        return Quoted(name) + " is not a model (" + kModelNames + ")";
    options.model = *model;
    return {};
}

// Stores a file name, which may not be empty.
template <std::string Options::*file>
std::string StoreFile(Options& options, const std::string& name) {
    // The name is stored even when empty; the returned text is what refuses it. "-" passes as an
    // ordinary name.
    options.*file = name;
    return name.empty() ? "empty file name" : std::string();
}

// The member to fill is a template argument, so one function serves several rows and still fits
// the table's handler type. The text is taken unchecked, even when empty.
template <std::string Options::*text>
std::string StoreText(Options& options, const std::string& value) {
    options.*text = value;
    return {};
}

// In the order of the help.
const std::vector<OptionRow<Options>> kSimOptions{
    {"--ticks", "N", "clock ticks to run (default 1000; 0 runs none)", ParseTicks},
    {"--defaults", nullptr, "load every parameter's default",
     [](Options& o, const std::string&) {
         o.source = Options::Source::kDefaults;
         return std::string();
     }},
    {"--settings", "FILE",
     "load the parameters from this settings file\n(default: the per-user settings)",
     [](Options& o, const std::string& name) {
         // The source changes before the name is looked at; an empty name is still reported by
         // StoreFile.
         o.source = Options::Source::kSettingsFile;
         return StoreFile<&Options::settingsFile>(o, name);
     }},
    {"--set", "KEY=VALUE", "after loading, set one parameter by its settings key; repeatable",
     ParseSet},
    {"--mass", "TEXT", "text of the main window's Mass field (default 25000)",
     StoreText<&Options::mass>},
    {"--cgz", "TEXT", "text of the CG_Z field (default 0)", StoreText<&Options::cgz>},
    {"--commands", "FILE",
     "operator input over time: CSV with the header\ntick,x,y,slider,b1,b2,b3,b4,reset\nor a "
     "recording of the window (harbex --record), with\nmass,cgz,set added",
     StoreFile<&Options::commandsFile>},
    {"--trace", "FILE|-", "one CSV row per tick", StoreFile<&Options::traceFile>},
    {"--scene-log", "FILE|-", "every value sent to the scene", StoreFile<&Options::sceneLogFile>},
    {"--save-settings", "FILE", "write the parameter set to FILE after the run",
     StoreFile<&Options::saveSettingsFile>},
    {"--exercise", "FILE",
     "run this exercise: its start pose, controllers and load, for its\ntime unless --ticks is "
     "given",
     StoreFile<&Options::exerciseFile>},
    {"--score", "FILE", "write the exercise's score to FILE as JSON",
     StoreFile<&Options::scoreFile>},
    {"--history", "FILE", "append the scored attempt to this SQLite history (made when missing)",
     StoreFile<&Options::historyFile>},
    {"--trainee", "NAME", "who drove, for the history (default: $USER, else trainee)",
     [](Options& o, const std::string& name) {
         // An empty name is refused because an empty trainee in Options stands for none given.
         o.trainee = name;
         return name.empty() ? std::string("empty name") : std::string();
     }},
    {"--slow-down-zones", nullptr,
     "slow the trolley and hoist commands near the end stops and the\nhoist's top limit (also on "
     "with Drive Limits/SLOWDOWN=1)",
     [](Options& o, const std::string&) {
         o.slowDownZones = true;
         return std::string();
     }},
    {"--model", "NAME",
     "the model's arithmetic: stable (the default) or classic, the\nfirst model bit for bit; "
     "also --set Model=NAME",
     ParseModel},
    {"--help", nullptr, "show this text",
     [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"-h", nullptr, nullptr,
     [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
};

// --defaults and --settings are the alternatives of the usage text: both write the source, so one
// would overwrite the other.
const OptionRules kSimRules{
    {[](const std::string& argument) { return Shown(argument) + ": unknown option (see --help)"; },
     [](const std::string& option, const std::string&) {
         return Shown(option) + ": missing value";
     },
     nullptr},
    false,
    {{"--defaults", "--settings"}},
    {"--help", "-h"},
};

const std::string& UsageText() {
    // A local static is built on the first call and lives until the program ends, so pointers into
    // its text stay valid.
    static const std::string text =
        "usage: harbex-sim [--ticks N] [--defaults | --settings FILE] [--set KEY=VALUE]...\n"
        "                  [--mass TEXT] [--cgz TEXT] [--commands FILE]\n"
        "                  [--trace FILE|-] [--scene-log FILE|-] [--save-settings FILE]\n"
        "                  [--exercise FILE [--score FILE] [--history FILE [--trainee NAME]]]\n"
        "                  [--slow-down-zones] [--model classic|stable]\n"
        "\n"
        "Runs the crane model without a window, ticking like the main window's clock.\n"
        "\n" +
        OptionHelp(kSimOptions) +
        "\n"
        "Ends with the six fields the main window would show. Bad input exits with status 2.\n";
    return text;
}

}  // namespace

// Initialized at start-up from the option table, so it must stay below kSimOptions: within one
// file, such objects are set up in the order of their definitions.
const char* const kUsage = UsageText().c_str();

Options ParseOptions(int argc, char** argv) {
    Options options;
    // Skips the program's name. With an argc of 0 both ends are the same and the list is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string wrong = ReadOptions(arguments, kSimOptions, kSimRules, options);
    if (!wrong.empty())
        throw InputError(wrong);
    return options;
}
