/*
 * Turns the window's command line into a WindowOptions and builds the help text, both from one
 * table. Each row's function stores its value in the options and returns an empty string, or a
 * complaint when the value does not fit. ParseWindowOptions hands the table and the rules to
 * ReadOptions and passes the result on as the error text, while WindowOptionsHelp puts a usage
 * line before the text made from the same rows.
 */
#include "window/window_options.h"

// The header's extern declaration gives this const table external linkage; without it, const at
// namespace scope would keep the table local to this file.
const std::vector<WindowOption> kWindowOptions{
    {"--help", nullptr, "show this help and end",
     [](WindowOptions& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--pace", "clock|FACTOR",
     "tick at the clock (every 10 ms) or in real time at FACTOR 0.25 to 4, for this run",
     [](WindowOptions& o, const std::string& value) {
         // The result is stored before it is tested, so a value that cannot be read leaves pace
         // empty, even if an earlier --pace had set it.
         o.pace = ParsePace(value);
         return o.pace ? std::string() : "\"" + value + "\" is not clock or a factor 0.25 to 4";
     }},
    {"--model", "classic|stable",
     "run the stable model (the default) or the classic one, the first model bit for bit, for "
     "this run",
     [](WindowOptions& o, const std::string& value) {
         o.model = ParseModelName(value);
         return o.model ? std::string() : "\"" + value + "\" is not classic or stable";
     }},
    {"--record", "FILE",
     "write every change of the operator's input, of the load fields and of the configuration "
     "as the run goes (harbex-sim --commands reads it)",
     [](WindowOptions& o, const std::string& value) {
         // An empty name is refused because an empty record field is also what the options hold
         // when --record was not given.
         o.record = value;
         return value.empty() ? std::string("needs a file name") : std::string();
     }},
    {"--replay", "FILE",
     "play a recording (or a harbex-sim commands file) back; the driving keys do nothing "
     "meanwhile, Esc still ends the run",
     [](WindowOptions& o, const std::string& value) {
         o.replay = value;
         return value.empty() ? std::string("needs a file name") : std::string();
     }},
    {"--trace", "FILE", "one CSV row per tick, as harbex-sim --trace writes it",
     [](WindowOptions& o, const std::string& value) {
         o.trace = value;
         return value.empty() ? std::string("needs a file name") : std::string();
     }},
    {"--exercise", "FILE",
     "start this exercise before the first tick (harbex-sim --exercise FILE --commands gives "
     "the same score from this run's --record)",
     [](WindowOptions& o, const std::string& value) {
         o.exercise = value;
         return value.empty() ? std::string("needs a file name") : std::string();
     }},
    {"--stats", nullptr, "print ticks/s, frames/s, real-time factor and CPU every second to stderr",
     [](WindowOptions& o, const std::string&) {
         o.stats = true;
         return std::string();
     }},
};

namespace {

// "--pace=2" as well as "--pace 2"; every option may be given again, the last one counts.
const OptionRules kWindowRules{
    {[](const std::string& argument) { return "unknown option " + argument; },
     [](const std::string& option, const std::string& argument) {
         return option + " needs " + argument;
     },
     [](const std::string& option) { return option + " takes no value"; }},
    true,
    {},
    {},
};

}  // namespace

// The error pointer must not be null: it is assigned on each call, which also replaces a text left
// from an earlier one.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments, std::string* error) {
    WindowOptions options;
    *error = ReadOptions(arguments, kWindowOptions, kWindowRules, options);
    return options;
}

std::string WindowOptionsHelp() {
    return "usage: harbex [OPTION]...\nThe container crane simulator's window.\n\n" +
           OptionHelp(kWindowOptions);
}
