/*
 * Lays the values of --set over another settings store. Set checks a value and files it under its
 * section and key, as text or as a number; the getters look there first and ask the base store
 * otherwise. The base is held by reference and must outlive this store.
 */
#include "parameter_stores.h"

#include <cstdint>

#include "cli/input_error.h"
#include "params/error_text.h"
#include "params/setting_keys.h"

void OverrideStore::Set(const std::string& key, const std::string& value) {
    const std::string problem = SettingProblem(key, value);
    if (!problem.empty())
        throw InputError("--set: " + problem);
    // SettingProblem has to pass first: the result is dereferenced untested, and the number below
    // is parsed without a look at the outcome. Setting a key again replaces its value.
    const SettingKey& persisted = *FindSettingKey(key);
    if (persisted.storedAs == StoredAs::kNumberText) {
        strings_[{persisted.section, persisted.key}] = value;
        return;
    }
    std::uint32_t number = 0;
    ParseStoredNumber(value, number);
    numbers_[{persisted.section, persisted.key}] = number;
}

std::string OverrideStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultText) {
    const auto found = strings_.find({section, key});
    return found == strings_.end() ? base_.GetString(section, key, defaultText) : found->second;
}

std::uint32_t OverrideStore::GetInt(const std::string& section, const std::string& key,
                                    std::uint32_t defaultNumber) {
    const auto found = numbers_.find({section, key});
    return found == numbers_.end() ? base_.GetInt(section, key, defaultNumber) : found->second;
}

bool OverrideStore::WriteString(const std::string& section, const std::string& key,
                                const std::string& text) {
    // Writes leave the overrides alone, so an overridden key still reads as its --set value
    // afterwards.
    return base_.WriteString(section, key, text);
}

bool OverrideStore::WriteInt(const std::string& section, const std::string& key,
                             std::int32_t number) {
    return base_.WriteInt(section, key, number);
}
