#include "settings/settings.h"

#include "settings/settingvalues.h"

int Settings::read(const IntegerSetting& key) const {
    return file_.readInteger(key.section, key.name, key.fallback);
}

std::optional<int> Settings::readExact(const IntegerSetting& key) const {
    const std::string text = file_.readString(key.section, key.name, "");
    if (text.empty())
        return std::nullopt;
    return toInteger(text);
}

std::string Settings::read(const TextSetting& key) const {
    std::string text = file_.readString(key.section, key.name, "");
    return text.empty() ? std::string(key.fallback) : text;
}

std::uint32_t Settings::read(const ColorSetting& key) const {
    return readStored(key).value_or(key.fallback);
}

std::optional<std::uint32_t> Settings::readStored(const ColorSetting& key) const {
    const std::string text = file_.readString(key.section, key.name, "");
    if (text.empty())
        return std::nullopt;
    return stringToColor(text);
}

void Settings::write(const IntegerSetting& key, int value) {
    file_.writeInteger(key.section, key.name, value);
    written(key.section, key.name);
}

void Settings::write(const TextSetting& key, const std::string& value) {
    file_.writeString(key.section, key.name, value);
    written(key.section, key.name);
}

void Settings::write(const ColorSetting& key, std::uint32_t value) {
    file_.writeString(key.section, key.name, colorToString(value));
    written(key.section, key.name);
}

void Settings::written(const char* section, const char* name) const {
    for (const Listener& listener : listeners_)
        listener(section, name);
}
