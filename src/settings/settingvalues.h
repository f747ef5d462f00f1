#pragma once

#include "ui/colorvalues.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// How the values of settings.ini read and write: integers, colours, font styles and the
// transparency steps of the settings window.

// A text that should have been an integer: "'abc' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X" (hex wraps into the
// 32-bit range, so "$FFFFFFFF" is -1). Leading blanks are skipped; anything else, also a
// decimal out of range, gives nothing.
std::optional<std::int32_t> parseInteger(const std::string& text);

// parseInteger, raising "'%s' is not a valid integer value" for anything else.
std::int32_t toInteger(const std::string& text);

// How the settings file reads an integer: parseInteger, and `fallback` for anything else.
std::int32_t readIntegerText(const std::string& text, std::int32_t fallback);

// The colour's name when the table has one ("clWhite"), else "$" and eight upper-case hex
// digits ("$00A36644").
std::string colorToString(std::uint32_t color);

// A table name (letter case ignored) or an integer text; raises ConversionError otherwise.
std::uint32_t stringToColor(const std::string& text);

// Font style code: bold 1 + underline 2 + italic 4; strike-out has no bit.
struct FontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontStyles&) const = default;
};
int fontStyleCode(const FontStyles& styles);
FontStyles decodeFontStyle(std::int32_t code);

// The settings window's transparency slider: positions 0 (opaque) to 8.
inline constexpr int kTransparencyPositions = 9;
// Opacity of a slider position: (10 - position) x 25.5, halves to even.
int transparencyStep(int position);
// Slider position for a stored transparency: 10 - round(T / 25.5), halves to even, clamped
// to the slider's range.
int transparencyPosition(std::int32_t transparency);
