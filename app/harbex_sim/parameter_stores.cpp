#include "parameter_stores.h"

#include <charconv>
#include <cstdint>

#include "error_text.h"
#include "input_error.h"

namespace {

struct PersistedKey {
    const char* section;
    const char* key;
    bool text;  // held as text; otherwise as a whole number
};

// The 26 persisted parameters by their settings keys.
const PersistedKey kPersistedKeys[] = {
    {"Drives", "WXACCEL", true},      {"Drives", "WXVELOC", true},
    {"Drives", "WXMAX", true},        {"Drives", "WXMIN", true},
    {"Drives", "TXACCEL", true},      {"Drives", "TXVELOC", true},
    {"Drives", "TXMAX", true},        {"Drives", "TXMIN", true},
    {"Drives", "CLACCEL", true},      {"Drives", "CLVELOC", true},
    {"Drives", "CLMAX", true},        {"Drives", "CLMIN", true},
    {"Cabling", "A12", false},        {"Cabling", "A23", false},
    {"Cabling", "A14", false},        {"Cabling", "C12", false},
    {"Cabling", "C23", false},        {"Cabling", "C14", false},
    {"Cable Dynamics", "KS", true},   {"Cable Dynamics", "DS", true},
    {"Controllers", "Skew", false},   {"Controllers", "Sway", false},
    {"Controllers", "Swing", false},  {"Controllers", "Skewmode", false},
    {"Controllers", "Swaymode", false}, {"Controllers", "Swingmode", false},
};

// A whole number the store can hold: an unsigned 32-bit number, or a negative one whose 32-bit
// pattern it keeps.
bool ParseStoredNumber(const std::string& text, std::uint32_t& number)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return false;
    if (value < -2147483648LL || value > 4294967295LL)
        return false;
    number = static_cast<std::uint32_t>(value < 0 ? value + 4294967296LL : value);
    return true;
}

}  // namespace

std::string MemoryStore::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultText)
{
    const auto found = strings_.find({section, key});
    return found == strings_.end() ? defaultText : found->second;
}

std::uint32_t MemoryStore::GetInt(const std::string& section, const std::string& key,
                                  std::uint32_t defaultNumber)
{
    const auto found = numbers_.find({section, key});
    return found == numbers_.end() ? defaultNumber : found->second;
}

bool MemoryStore::WriteString(const std::string& section, const std::string& key,
                              const std::string& text)
{
    strings_[{section, key}] = text;
    return true;
}

bool MemoryStore::WriteInt(const std::string& section, const std::string& key, std::int32_t number)
{
    numbers_[{section, key}] = static_cast<std::uint32_t>(number);
    return true;
}

void OverrideStore::Set(const std::string& key, const std::string& value)
{
    for (const PersistedKey& persisted : kPersistedKeys) {
        if (key != persisted.key)
            continue;
        if (persisted.text) {
            strings_[{persisted.section, persisted.key}] = value;
            return;
        }
        std::uint32_t number = 0;
        if (!ParseStoredNumber(value, number))
            throw InputError("--set: " + key + " takes a whole number" +
                             (std::string(persisted.section) == "Cabling" ? " of millimetres" : "") +
                             " from -2147483648 to 4294967295, not " + Quoted(value));
        numbers_[{persisted.section, persisted.key}] = number;
        return;
    }
    throw InputError("--set: unknown settings key " + Quoted(key));
}

std::string OverrideStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultText)
{
    const auto found = strings_.find({section, key});
    return found == strings_.end() ? base_.GetString(section, key, defaultText) : found->second;
}

std::uint32_t OverrideStore::GetInt(const std::string& section, const std::string& key,
                                    std::uint32_t defaultNumber)
{
    const auto found = numbers_.find({section, key});
    return found == numbers_.end() ? base_.GetInt(section, key, defaultNumber) : found->second;
}

bool OverrideStore::WriteString(const std::string& section, const std::string& key,
                                const std::string& text)
{
    return base_.WriteString(section, key, text);
}

bool OverrideStore::WriteInt(const std::string& section, const std::string& key, std::int32_t number)
{
    return base_.WriteInt(section, key, number);
}
