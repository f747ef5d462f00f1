#pragma once

#include <stdexcept>
#include <string>

namespace platform {
class ProfileStore;
}

// A write to the settings file that could not be made.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings file: bound to one path, keeping no copy of its contents; every read goes
// to the file and every write reaches it before the call returns.
class SettingsFile {
public:
    SettingsFile(std::string fileName, const platform::ProfileStore& store);

    const std::string& fileName() const { return fileName_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // The value by the settings file's integer rules; `Default` when absent or malformed.
    int readInteger(const std::string& section, const std::string& key, int fallback) const;
    // Throws SettingsWriteError "Unable to write to <path>".
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int value);

private:
    std::string fileName_;
    const platform::ProfileStore& store_;
};
