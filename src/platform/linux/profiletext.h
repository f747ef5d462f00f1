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

} // namespace profiletext
