// A settings file that is not a regular file (a pipe, a device) read whole into a private
// regular file, because Qt's settings silently read nothing from such a file.
#pragma once

#include <string>

class SettingsCopy {
public:
    // Reads the file at path whole; raises InputError naming --settings when it cannot be read
    // or gives more than a settings file could hold.
    explicit SettingsCopy(const std::string& path);
    ~SettingsCopy();
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;

    const std::string& Path() const { return copy_; }

private:
    std::string copy_;
};
