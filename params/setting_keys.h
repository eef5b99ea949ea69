// The persisted parameters (params/persisted_parameters.h) by their settings keys: one setting applied from its stored text (as
// the store would hand it to the load), and the texts that give back the values in force.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"

// A settings key is one row of the persisted parameters' table.
using SettingKey = PersistedParameter;

// The key that chooses the model (stable or classic) where settings are applied by key (harbex-sim's
// --set, a recording's set column). It is no persisted parameter: the crane's store never holds it.
inline constexpr const char* kModelKey = "Model";

// The key of that name (matched exactly, case included), or nullptr.
const SettingKey* FindSettingKey(const std::string& key);

// A whole number the store can hold: an unsigned 32-bit number, or a negative one whose 32-bit
// pattern it keeps.
bool ParseStoredNumber(const std::string& text, std::uint32_t& number);

// Why KEY=VALUE cannot be set (unknown key, a model name that is not one, or a key held as a whole number with a text that is
// not one in range), or empty when it can; worded after "--set: ".
std::string SettingProblem(const std::string& key, const std::string& value);

// Sets the parameter exactly as loading would from a store that held `value` under the key; the
// caller has checked it with SettingProblem.
void ApplySetting(CraneParameters& parameters, const std::string& key, const std::string& value);

// The text that applies the parameter's value in force: 17 significant digits (an infinity as a
// text that reads back as one), whole millimetres, or the choice as a whole number.
std::string SettingText(const CraneParameters& parameters, const SettingKey& key);

// KEY=VALUE for the model if it differs, then every persisted parameter whose value differs (bit for
// bit) between the two, in the keys' order.
std::vector<std::pair<std::string, std::string>> ChangedSettings(const CraneParameters& before,
                                                                 const CraneParameters& after);

// KEY=VALUE for the model, then every persisted parameter, in the keys' order: applied over any
// parameter set, they give this one.
std::vector<std::pair<std::string, std::string>> AllSettings(const CraneParameters& parameters);

// KEY=VALUE for the model, then every persisted parameter that differs from the defaults (what an
// empty store loads): applied over the defaults, they give this set. A recording starts with them.
std::vector<std::pair<std::string, std::string>> SettingsOverDefaults(
    const CraneParameters& parameters);
