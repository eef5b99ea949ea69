// The per-tick ramp of the operator drives.
#pragma once

// Moves value one step toward target: up if below, then down if (now) above. Once there it ends
// each tick at most one step below the target and never above it.
inline double StepToward(double value, double target, double step) {
    if (value < target) {
        value = value + step;
    }
    if (target < value) {
        value = value - step;
    }
    return value;
}
