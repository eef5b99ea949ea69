/*
 * Keeps each value in a map under its section and key, tagged as text or number. Writes replace
 * the whole entry, type included, and the getters convert when the other type is asked for.
 */
#include "params/memory_store.h"

#include "params/setting_keys.h"

std::string MemoryStore::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultText) {
    const Value* value = Find(section, key);
    if (!value)
        return defaultText;
    // Shown as signed: the bits of 4294967295 give "-1".
    return value->isText ? value->text : std::to_string(static_cast<std::int32_t>(value->number));
}

std::uint32_t MemoryStore::GetInt(const std::string& section, const std::string& key,
                                  std::uint32_t defaultNumber) {
    const Value* value = Find(section, key);
    if (!value)
        return defaultNumber;
    std::uint32_t number = value->number;
    if (value->isText && !ParseStoredNumber(value->text, number))
        return defaultNumber;
    return number;
}

bool MemoryStore::WriteString(const std::string& section, const std::string& key,
                              const std::string& text) {
    values_[{section, key}] = Value{true, text, 0};
    return true;
}

bool MemoryStore::WriteInt(const std::string& section, const std::string& key,
                           std::int32_t number) {
    // A negative number keeps its bits: -1 is held as 4294967295, and a cast back to int32 gives
    // -1 again.
    values_[{section, key}] = Value{false, {}, static_cast<std::uint32_t>(number)};
    return true;
}

const MemoryStore::Value* MemoryStore::Find(const std::string& section,
                                            const std::string& key) const {
    // Map entries stay where they are when others are added, so the pointer outlasts later writes;
    // rewriting the same key changes what it points to.
    const auto found = values_.find({section, key});
    return found == values_.end() ? nullptr : &found->second;
}
