// Per-user sections of named string and 32-bit integer values.
#pragma once

#include <cstdint>
#include <string>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultText) = 0;
    virtual std::uint32_t GetInt(const std::string& section, const std::string& key,
                                 std::uint32_t defaultNumber) = 0;
    virtual bool WriteString(const std::string& section, const std::string& key,
                             const std::string& text) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key,
                          std::int32_t number) = 0;
    // Makes the values written so far last (a file store replaces its file); empty when that
    // worked, otherwise the reason it did not. A store in memory has nothing to do.
    virtual std::string Commit() { return {}; }
    // Where the store keeps its values, for messages; empty for a store in memory.
    virtual std::string Location() const { return {}; }
};
