#pragma once

#include <string>

namespace platform {

// GetPrivateProfileStringW / WritePrivateProfileStringW: one key at a time of an INI file.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The key's value, or `fallback` when the file, section or key is not there.
    virtual std::string readString(const std::string& fileName, const std::string& section,
                                   const std::string& key, const std::string& fallback) const = 0;
    // Writes the key so that it is in the file when this returns; false when it cannot.
    virtual bool writeString(const std::string& fileName, const std::string& section,
                             const std::string& key, const std::string& value) const = 0;
};

const ProfileStore& profileStore();

} // namespace platform
