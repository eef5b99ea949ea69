// The crane being simulated and the operator's choices: the one process-wide parameter set.
#pragma once

#include <cstdint>

#include "params/crane_limits.h"
#include "params/simulation_model.h"

class SettingsStore;

struct CraneParameters {
    // Drives: wagons (wx), trolley (tx), hoisting (cl).
    double wxAccel;
    double wxVeloc;
    double wxMax;
    double wxMin;
    double txAccel;
    double txVeloc;
    double txMax;
    double txMin;
    double clAccel;
    double clVeloc;
    double clMax;
    double clMin;
    // Cabling, in metres (stored in whole millimetres).
    double a12;
    double a23;
    double a14;
    double c12;
    double c23;
    double c14;
    // Cable dynamics.
    double ks;
    double ds;
    // Controllers: joystick button choice (0 none, 1..4) and the button state that makes it active.
    std::int32_t skew;
    std::int32_t sway;
    std::int32_t swing;
    std::int32_t skewMode;
    std::int32_t swayMode;
    std::int32_t swingMode;
    // Operator values from the main window, not persisted.
    double loadMass;
    double loadCgZ;
    // The model's arithmetic, chosen by the front end; not persisted with the crane.
    SimulationModel model = kDefaultModel;
};

extern CraneParameters theCraneParameters;

// Fills the 26 persisted fields from the store, each missing value taking its default; the
// operator values stay as they are. The table of the fields is in persisted_parameters.h.
void LoadCraneParameters(SettingsStore& store, CraneParameters& params);
// Writes the 26 persisted fields to the store.
void SaveCraneParameters(SettingsStore& store, const CraneParameters& params);
// The same on theCraneParameters.
void LoadCraneParameters(SettingsStore& store);
void SaveCraneParameters(SettingsStore& store);

// The process's own store (set by start-up), used by the no-argument forms.
void SetCurrentSettingsStore(SettingsStore* store);
SettingsStore* CurrentSettingsStore();
void LoadCraneParameters();
void SaveCraneParameters();
