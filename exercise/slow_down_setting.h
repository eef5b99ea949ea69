// The slow-down zones' own setting in the settings file: section "Drive Limits", key SLOWDOWN,
// a whole number, 1 on, anything else off; off when missing. Beside the crane parameters' four
// sections, which it leaves alone.
#pragma once

#include "params/settings_store.h"

extern const char* const kDriveLimitsSection;
extern const char* const kSlowDownKey;

bool LoadSlowDownZones(SettingsStore& store);
bool SaveSlowDownZones(SettingsStore& store, bool on);
