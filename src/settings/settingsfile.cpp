/*
 * Reads and writes one settings file through the profile store, passing the file's path on every
 * call. Integers are stored as decimal text and parsed back by readIntegerText, and a store write
 * that reports failure becomes a SettingsWriteError naming the path.
 */
#include "settings/settingsfile.h"

#include "platform/profilestore.h"
#include "settings/settingvalues.h"

SettingsFile::SettingsFile(std::string fileName, const platform::ProfileStore& store)
    : fileName_(std::move(fileName)), store_(store) {}

std::string SettingsFile::readString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
    return store_.readString(fileName_, section, key, fallback);
}

int SettingsFile::readInteger(const std::string& section, const std::string& key,
                              int fallback) const {
    // The empty fallback fails to parse as well, so an absent key and a malformed value both give
    // `fallback`.
    return readIntegerText(readString(section, key, ""), fallback);
}

void SettingsFile::writeString(const std::string& section, const std::string& key,
                               const std::string& value) {
    if (!store_.writeString(fileName_, section, key, value))
        throw SettingsWriteError("Unable to write to " + fileName_);
}

void SettingsFile::writeInteger(const std::string& section, const std::string& key, int value) {
    writeString(section, key, std::to_string(value));
}
