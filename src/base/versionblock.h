#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The version record in the binary layout of a Windows VS_VERSIONINFO block, so that one
// reader serves both the record we store in our ELF executable and the resource Windows
// hands back from GetFileVersionInfoW.
namespace versionblock {

struct FixedFileInfo {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
};

struct Translation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

struct StringTable {
    std::string key; // as written in the record, e.g. "040904E4"
    std::vector<std::pair<std::string, std::string>> values;
};

struct Description {
    FixedFileInfo fixed;
    std::vector<Translation> translations;
    std::vector<StringTable> tables;
};

// Reads the build's description text: [Fixed] FileVersion=/ProductVersion= a.b.c.d,
// [Translation] lines of "LLLL CCCC" hexadecimal pairs, and one [StringFileInfo KEY]
// section of Name=Value lines per string table. Throws std::invalid_argument with the
// line number on anything it does not understand.
Description parseDescription(std::string_view text);

// The binary block for a description.
std::vector<std::uint8_t> build(const Description& description);

// VerQueryValueW over a block: `subBlock` is "\" for the fixed part,
// "\VarFileInfo\Translation" or "\StringFileInfo\<key>\<name>"; names match without
// regard to case. Returns the raw value bytes, or nothing when the path is not there or
// the block is malformed.
std::optional<std::vector<std::uint8_t>> query(const std::vector<std::uint8_t>& block,
                                               std::string_view subBlock);

// A string value's UTF-16 bytes as UTF-8, up to the first zero character.
std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes);

} // namespace versionblock
