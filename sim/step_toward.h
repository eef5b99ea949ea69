// The per-tick ramp of the operator drives.
#pragma once

#include <algorithm>

#include "params/simulation_model.h"

// Moves value one step toward target. The stable model stops on the target and stays there. The
// classic model goes up if below, then down if (now) above, so that once there it ends each tick
// at most one step below the target and never above it.
inline double StepToward(double value, double target, double step, SimulationModel model) {
    if (model == SimulationModel::kClassic) {
        if (value < target) {
            value = value + step;
        }
        if (target < value) {
            value = value - step;
        }
        return value;
    }
    if (value < target) {
        return std::min(value + step, target);
    }
    if (value > target) {
        return std::max(value - step, target);
    }
    return value;
}
