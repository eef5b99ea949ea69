// The settings stores that harbex-sim loads the crane parameters from: the one in memory for
// --defaults (params/memory_store.h) and, over whichever is chosen, the values of --set.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "params/memory_store.h"
#include "params/settings_store.h"

// A store over another that answers with the values set on the command line, each as the
// store would hold it, and passes everything else through.
class OverrideStore : public SettingsStore {
public:
    explicit OverrideStore(SettingsStore& base) : base_(base) {}

    // Sets the persisted parameter with this settings key from its text; raises InputError for
    // an unknown key or, for a key held as a whole number, a text that is not one in range.
    void Set(const std::string& key, const std::string& value);

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) override;
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t defaultNumber) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) override;
    bool WriteInt(const std::string& section, const std::string& key, std::int32_t number) override;

private:
    SettingsStore& base_;
    std::map<std::pair<std::string, std::string>, std::string> strings_;
    std::map<std::pair<std::string, std::string>, std::uint32_t> numbers_;
};
