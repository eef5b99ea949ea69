/*
 * Parses the window's command line and formats its help, both driven by one table of options.
 * ParseWindowOptions splits an argument into name and value, looks the name up, checks whether a
 * value belongs there and lets the row's function store it; the first problem ends the parse with
 * a message in the error text. A new row therefore reaches the parser and the help without further
 * code.
 */
#include "window_options.h"

// A null second entry marks a switch, which takes no value. The function in each row returns an
// empty string for success, otherwise the complaint that the parser puts after the option's name.
const std::vector<WindowOption> kWindowOptions{
    {"--help", nullptr, "show this help and end",
     [](WindowOptions& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--pace", "clock|FACTOR",
     "tick at the clock (every 10 ms) or in real time at FACTOR 0.25 to 4, for this run",
     [](WindowOptions& o, const std::string& value) {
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

WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments, std::string* error) {
    WindowOptions options;
    // An empty text means success, so anything left from an earlier call has to go first.
    error->clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        // "--pace=2" as well as "--pace 2".
        if (const auto equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            // Only the first equals sign splits: "--pace=2" gives "--pace" and "2", while
            // "--record=a=b" keeps "a=b" as the file name. The value is copied out before the name
            // is cut.
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        const WindowOption* option = nullptr;
        for (const WindowOption& row : kWindowOptions) {
            if (name == row.name)
                option = &row;
        }
        if (!option) {
            *error = "unknown option " + arguments[i];
            return options;
        }
        if (option->argument && !hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = name + " needs " + option->argument;
                return options;
            }
            // The next argument is taken as it stands, even with leading dashes; the increment
            // keeps the loop from reading it again as an option.
            value = arguments[++i];
        } else if (!option->argument && hasValue) {
            *error = name + " takes no value";
            return options;
        }
        // "--record=" passes the checks above with an empty value and is refused here, as
        // "--record: needs a file name". Options stored before the failure stay set in the result.
        if (std::string wrong = option->store(options, value); !wrong.empty()) {
            *error = name + ": " + wrong;
            return options;
        }
    }
    return options;
}

std::string WindowOptionsHelp() {
    std::string text = "usage: harbex [OPTION]...\nThe container crane simulator's window.\n\n";
    for (const WindowOption& row : kWindowOptions) {
        std::string left = std::string("  ") + row.name;
        if (row.argument)
            left += std::string(" ") + row.argument;
        // The --pace row's left part is 21 characters long and is padded to 24. The --model row's
        // is exactly 24, so it gets two spaces instead and its help starts at a width of 26.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + row.help + "\n";
    }
    return text;
}
