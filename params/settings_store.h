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
};
