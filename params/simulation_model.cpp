/*
 * Converts between models and their names; matching is exact, so "Classic" or an empty name gives
 * no model.
 */
#include "params/simulation_model.h"

const char* ModelName(SimulationModel model) {
    return model == SimulationModel::kClassic ? "classic" : "stable";
}

std::optional<SimulationModel> ParseModelName(std::string_view name) {
    if (name == "stable") {
        return SimulationModel::kStable;
    }
    if (name == "classic") {
        return SimulationModel::kClassic;
    }
    return std::nullopt;
}
