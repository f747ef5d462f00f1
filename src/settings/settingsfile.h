#pragma once

#include <stdexcept>
#include <string>

namespace platform {
class ProfileStore;
}

// A write to the settings file that could not be made.
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings file: bound to one path, keeping no copy of its contents; every read goes
// to the file and every write reaches it before the call returns.
class TSettingsFile {
public:
    TSettingsFile(std::string fileName, const platform::ProfileStore& store);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // The value by the settings file's integer rules; `Default` when absent or malformed.
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
    // Throws EIniFileException "Unable to write to <path>".
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);

private:
    std::string fileName_;
    const platform::ProfileStore& store_;
};
