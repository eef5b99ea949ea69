// The settings store kept by QSettings in INI format.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QVariant>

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

    // Replaces the file with one that holds the values written so far (and, unless told
    // otherwise, every other value it held), never leaving a part of either; empty on success,
    // otherwise the reason, with the file as it was. Until then writes stay in this store. The
    // values of a commit that failed are read back from this store but never written by a later
    // commit: only writing them again saves them.
    std::string Commit() override;
    // Commit writes only the values written to this store, not the ones the file held.
    void ReplaceWholeFileOnCommit() { keepOtherValues_ = false; }
    // Commit, as a yes or no.
    bool Flush();
    std::string FilePath() const;
    std::string Location() const override { return FilePath(); }

private:
    QVariant Lookup(const std::string& section, const std::string& key) const;

    std::unique_ptr<QSettings> settings_;
    // Written, not yet committed: Qt's own settings would write them whenever its event loop
    // comes round, straight into the file.
    std::map<std::pair<std::string, std::string>, QVariant> pending_;
    // Those of a failed commit, still what this process reads.
    std::map<std::pair<std::string, std::string>, QVariant> unsaved_;
    bool keepOtherValues_ = true;
    bool perUser_ = false;
};
