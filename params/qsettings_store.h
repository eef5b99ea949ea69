// The settings store kept by QSettings in INI format.
#pragma once

#include <memory>
#include <string>

#include "params/settings_store.h"

class QSettings;

class QSettingsStore : public SettingsStore {
public:
    // The per-user store: $XDG_CONFIG_HOME/HARBEX/harbex.ini.
    QSettingsStore();
    // The same store on a given file.
    explicit QSettingsStore(const std::string& filePath);
    ~QSettingsStore() override;

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) override;
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t defaultNumber) override;
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) override;
    bool WriteInt(const std::string& section, const std::string& key, std::int32_t number) override;

    // Writes pending changes to the file; false when the file cannot be written.
    bool Flush();
    std::string FilePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};
