// The command line of harbex-sim.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "params/crane_limits.h"
#include "params/simulation_model.h"

struct Options {
    enum class Source { kUserStore, kDefaults, kSettingsFile };

    bool help = false;
    std::int64_t ticks = 1000;
    bool ticksGiven = false;
    Source source = Source::kUserStore;
    std::string settingsFile;
    std::vector<std::pair<std::string, std::string>> sets;  // KEY, VALUE in the given order
    std::string mass = kDefaultMassText;
    std::string cgz = kDefaultCgZText;
    std::string commandsFile;  // empty: joystick at rest
    std::string traceFile;     // empty: none; "-": standard output
    std::string sceneLogFile;  // empty: none; "-": standard output
    std::string saveSettingsFile;
    std::string exerciseFile;  // empty: no exercise
    std::string scoreFile;     // empty: no score
    std::string historyFile;   // empty: the attempt goes to no history
    std::string trainee;       // empty: $USER, else "trainee"
    bool slowDownZones = false;
    SimulationModel model = kDefaultModel;
};

// Raises InputError naming the option and what is wrong.
Options ParseOptions(int argc, char** argv);

extern const char* const kUsage;
