// The command line of harbex. Each option is one row of kWindowOptions (cli/option_table.h): to
// add one, add a field to WindowOptions and a row with its name, its argument's name (none for a
// switch), a line of help and the function that stores it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "clock/pace.h"
#include "params/simulation_model.h"

struct WindowOptions {
    bool help = false;
    std::optional<Pace> pace;              // --pace: for this run only, not remembered
    std::optional<SimulationModel> model;  // --model: for this run only, not remembered
    bool stats = false;    // --stats: a line of rates on standard error every second
    std::string record;    // --record: the operator's input written as it changes
    std::string replay;    // --replay: a recording played back
    std::string trace;     // --trace: one row per tick, as harbex-sim writes it
    std::string exercise;  // --exercise: an exercise started before the first tick
};

using WindowOption = OptionRow<WindowOptions>;

extern const std::vector<WindowOption> kWindowOptions;

// Reads the arguments after the program's name (Qt's own left out). Raises nothing:
// *error says what is wrong, and then the options are not to be used.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments, std::string* error);

// The help text: usage line and one line per option.
std::string WindowOptionsHelp();
