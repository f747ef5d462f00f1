#pragma once

#include <optional>
#include <string>
#include <string_view>

// The profile (INI) rules of the Windows profile calls, on the file's text: section and key
// names match without regard to case, the first match wins, and everything a write does
// not touch (other sections and keys, comments, blank lines) stays byte for byte.
namespace profiletext {

// Longest value the profile calls hand back, in characters.
inline constexpr std::size_t kMaxValueLength = 2047;

std::optional<std::string> get(std::string_view text, std::string_view section,
                               std::string_view key);

std::string set(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value);

// A profile file's bytes as UTF-8 text. A file that begins with the UTF-16 little-endian
// byte-order mark is UTF-16 and stays so when written back, its unpaired surrogates and an
// odd last byte included; any other file is UTF-8.
struct FileText {
    std::string text;
    bool utf16 = false;
    // The byte after the last whole UTF-16 unit, kept for the end of the file.
    std::string oddByte;
};
FileText decodeFile(std::string_view bytes);
std::string encodeFile(const FileText& file);

} // namespace profiletext
