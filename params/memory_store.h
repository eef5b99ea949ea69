// A settings store kept in memory: it holds what is written to it as a settings file would and
// reads it back the same way; an empty one gives every default. It stands in for the file where
// nothing is to be read or kept: the defaults, harbex-sim --defaults, and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "params/settings_store.h"

class MemoryStore : public SettingsStore {
public:
    // One value as it was written: a text, or a whole number's 32 bits.
    struct Value {
        bool isText = true;
        std::string text;
        std::uint32_t number = 0;
    };

    // A text, or a whole number as its decimal text; the default for what the store lacks.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) override;
    // A whole number, or a text that is one the store can hold (ParseStoredNumber); the default
    // for anything else.
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t defaultNumber) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) override;
    bool WriteInt(const std::string& section, const std::string& key, std::int32_t number) override;

    // What the store holds under section/key, or null.
    const Value* Find(const std::string& section, const std::string& key) const;
    // How many values it holds.
    std::size_t Size() const { return values_.size(); }

private:
    std::map<std::pair<std::string, std::string>, Value> values_;
};
