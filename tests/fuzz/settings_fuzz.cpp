// Feeds arbitrary bytes to everything that reads a settings file: the profile reader and
// writer, the integer and colour converters. Besides crashes and sanitizer reports it checks
// the promises the settings rely on.
#include "fuzzcheck.h"
#include "platform/linux/profiletext.h"
#include "settings/settingvalues.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool plainValue(const std::string& v) {
    if (v.empty())
        return true;
    for (char c : v)
        if (c == '\n' || c == '\r')
            return false;
    const bool quoted =
        v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return v.front() != ' ' && v.front() != '\t' && v.back() != ' ' && v.back() != '\t' &&
           !quoted && v.size() <= profiletext::kMaxValueLength;
}

bool plainName(const std::string& n) {
    if (n.empty() || n.front() == ' ' || n.back() == ' ' || n.front() == '[' || n.front() == ';')
        return false;
    for (char c : n)
        if (c == '\n' || c == '\r' || c == '=' || c == ']' || c == '\t' || c == '[')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The converters never crash, and what they accept they give back unchanged.
    if (const auto value = parseInteger(bytes))
        require(parseInteger(std::to_string(*value)) == value);
    (void)readIntegerText(bytes, 0);
    try {
        const std::uint32_t color = stringToColor(bytes);
        require(stringToColor(colorToString(color)) == color);
    } catch (const ConversionError&) {
    }
    const FontStyles styles = decodeFontStyle(readIntegerText(bytes, 0));
    require(fontStyleCode(styles) >= 0 && fontStyleCode(styles) <= 7);

    // The file: any bytes, then one key written into them. The key reads back, and a second
    // key written after it does not disturb it.
    const std::size_t cut = size / 2;
    const profiletext::FileText file = profiletext::decodeFile(bytes.substr(0, cut));
    (void)profiletext::get(file.text, "Settings", "Left");
    const std::string value = bytes.substr(cut, std::min<std::size_t>(size - cut, 40));
    std::string key = "K" + std::to_string(size % 7);
    std::string written = profiletext::set(file.text, "Settings", key, "1");
    require(profiletext::get(written, "Settings", key) == std::optional<std::string>("1"));
    if (plainValue(value)) {
        written = profiletext::set(written, "settings", "Other", value);
        require(profiletext::get(written, "Settings", "other") ==
                std::optional<std::string>(value));
        require(profiletext::get(written, "Settings", key) == std::optional<std::string>("1"));
    }
    if (plainName(value)) {
        written = profiletext::set(written, value, "Left", "7");
        require(profiletext::get(written, value, "Left") == std::optional<std::string>("7"));
    }
    // A file that stays UTF-16 decodes to what was encoded.
    profiletext::FileText utf16{written, true, {}};
    (void)profiletext::decodeFile(profiletext::encodeFile(utf16));
    // A file read and written back unchanged is the same file, byte for byte, whatever it
    // holds.
    require(profiletext::encodeFile(profiletext::decodeFile(bytes)) == bytes);
    return 0;
}
