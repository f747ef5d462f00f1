#include "settings/settingsfile.h"

#include "platform/profilestore.h"
#include "settings/settingvalues.h"

TSettingsFile::TSettingsFile(std::string fileName, const platform::ProfileStore& store)
    : fileName_(std::move(fileName)), store_(store) {}

std::string TSettingsFile::ReadString(const std::string& Section, const std::string& Ident,
                                      const std::string& Default) const {
    return store_.readString(fileName_, Section, Ident, Default);
}

int TSettingsFile::ReadInteger(const std::string& Section, const std::string& Ident,
                               int Default) const {
    return ReadIntegerText(ReadString(Section, Ident, ""), Default);
}

void TSettingsFile::WriteString(const std::string& Section, const std::string& Ident,
                                const std::string& Value) {
    if (!store_.writeString(fileName_, Section, Ident, Value))
        throw EIniFileException("Unable to write to " + fileName_);
}

void TSettingsFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
    WriteString(Section, Ident, std::to_string(Value));
}
