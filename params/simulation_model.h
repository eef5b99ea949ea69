// Which arithmetic the crane model runs: the stable one, or the first model kept bit for bit so
// that traces, recordings and scores made with it stay reproducible.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class SimulationModel {
    // Semi-implicit updates, drives that reach their targets, controllers bounded to the crane.
    kStable,
    // The first model as it was built: averaged updates that lag a sub-step behind, the step rule
    // that may end a step short of its target, unbounded controller outputs.
    kClassic,
};

inline constexpr SimulationModel kDefaultModel = SimulationModel::kStable;

// "stable" or "classic": the name on command lines, in settings and in recordings.
const char* ModelName(SimulationModel model);
// The model of that name (exactly as ModelName writes it), or none.
std::optional<SimulationModel> ParseModelName(std::string_view name);
// What the name must be, for an error line: "classic or stable".
inline constexpr const char* kModelNames = "classic or stable";
