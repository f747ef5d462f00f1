/*
 * Converts between settings.ini text and values: integers in decimal or "$"/"0x" hex, colours by a
 * name table with a "$" hex fallback, font style bit codes, and the transparency slider's
 * positions and opacities. Writing and reading colours share kColors, so a colour written by name
 * reads back as the same value, and any other colour goes through hex and parseInteger.
 */
#include "settings/settingvalues.h"

#include "base/unicode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

struct NamedColor {
    const char* name;
    std::uint32_t value;
};

// Searched in order both ways; when writing, the first entry with the value gives the name.
constexpr std::array<NamedColor, 52> kColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
}};

// Rounds halves to the even neighbour, as the processor does by default.
long roundHalfEven(double v) {
    return std::lrint(v);
}

} // namespace

std::optional<std::int32_t> parseInteger(const std::string& text) {
    std::string_view s = text;
    // Only spaces are skipped; any other character before the digits, or anything after them,
    // makes the text invalid.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    }
    if (s.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        const int digit = hex ? unicode::hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // The bound is checked after each digit, so the 64-bit value never overflows; decimal
        // allows 2147483648 so that "-2147483648" can reach the int32 minimum.
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(value);
        const auto wrapped = static_cast<std::int32_t>(bits);
        // A negative hex value is negated modulo 2^32: "-$1" gives bits 0xFFFFFFFF, which is -1.
        return negative ? static_cast<std::int32_t>(0u - bits) : wrapped;
    }
    // A positive 2147483648, let through by the loop, is rejected here.
    if (!negative && value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                    : static_cast<std::int32_t>(value);
}

std::int32_t toInteger(const std::string& text) {
    if (const auto value = parseInteger(text))
        return *value;
    throw ConversionError("'" + text + "' is not a valid integer value");
}

std::int32_t readIntegerText(const std::string& text, std::int32_t fallback) {
    return parseInteger(text).value_or(fallback);
}

std::string colorToString(std::uint32_t color) {
    for (const NamedColor& c : kColors)
        if (c.value == color)
            return c.name;
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "$";
    // Eight hex digits from the highest nibble down, so leading zeros are kept.
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(color >> shift) & 0xF];
    return text;
}

std::uint32_t stringToColor(const std::string& text) {
    for (const NamedColor& c : kColors)
        if (unicode::sameAsciiNoCase(c.name, text))
            return c.value;
    // Colours at or above 0x80000000 parse as negative int32, and the cast to unsigned restores
    // the same bits.
    return static_cast<std::uint32_t>(toInteger(text));
}

int fontStyleCode(const FontStyles& styles) {
    return (styles.bold ? 1 : 0) + (styles.underline ? 2 : 0) + (styles.italic ? 4 : 0);
}

FontStyles decodeFontStyle(std::int32_t code) {
    FontStyles styles;
    styles.bold = (code & 1) != 0;
    // Code 5 (bold plus italic) therefore gives bold and italic without underline.
    styles.underline = code == 2 || code == 3 || code == 6 || code == 7;
    styles.italic = code > 3;
    return styles;
}

int transparencyStep(int position) {
    // Position 0 gives 255, position 8 gives 51; position 1 gives 229.5, which rounds to 230, and
    // position 3 gives 178.5, which rounds to 178.
    return static_cast<int>(roundHalfEven((10 - position) * 25.5));
}

int transparencyPosition(std::int32_t transparency) {
    // Inverts transparencyStep: 178 / 25.5 is about 6.98, rounding to 7, so position 3; a stored 0
    // gives 10, which is clamped to 8.
    const long position = 10 - roundHalfEven(transparency / 25.5);
    return static_cast<int>(std::clamp<long>(position, 0, kTransparencyPositions - 1));
}
