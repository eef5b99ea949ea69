/*
 * Keeps the zones' on/off choice as an integer, where loading takes only 1 as on, so 2 reads off.
 */
#include "exercise/slow_down_setting.h"

const char* const kDriveLimitsSection = "Drive Limits";
const char* const kSlowDownKey = "SLOWDOWN";

bool LoadSlowDownZones(SettingsStore& store) {
    return store.GetInt(kDriveLimitsSection, kSlowDownKey, 0) == 1;
}

bool SaveSlowDownZones(SettingsStore& store, bool on) {
    return store.WriteInt(kDriveLimitsSection, kSlowDownKey, on ? 1 : 0);
}
