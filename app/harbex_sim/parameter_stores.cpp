#include "parameter_stores.h"

#include <charconv>
#include <cstdint>

#include "input_error.h"
#include "params/persisted_parameters.h"

namespace {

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
    const PersistedParameter* persisted = FindPersistedParameter(key);
    if (!persisted)
        throw InputError("--set: unknown settings key '" + key + "'");
    if (persisted->storedAs == StoredAs::kNumberText) {
        strings_[{persisted->section, persisted->key}] = value;
        return;
    }
    std::uint32_t number = 0;
    if (!ParseStoredNumber(value, number))
        throw InputError("--set: " + key + " takes a whole number" +
                         (persisted->storedAs == StoredAs::kMillimetres ? " of millimetres" : "") +
                         " from -2147483648 to 4294967295, not '" + value + "'");
    numbers_[{persisted->section, persisted->key}] = number;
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
