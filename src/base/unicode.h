#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text is UTF-8 inside the program; UTF-16 is what Windows, version records and some
// settings files speak. These conversions are lenient: what cannot be decoded becomes
// U+FFFD rather than an error, so no text is ever refused on its way through.
namespace unicode {

void appendUtf8(std::string& out, char32_t codePoint);
// The same, but a surrogate code point is written as the three bytes its value takes, not
// replaced: the generalised UTF-8 that carries unpaired surrogates through unchanged.
void appendWtf8(std::string& out, char32_t codePoint);
std::string utf16ToWtf8(std::u16string_view utf16);
std::u16string wtf8ToUtf16(std::string_view wtf8);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Letter case folded for A to Z only, as the profile and colour names are compared.
bool sameAsciiNoCase(std::string_view a, std::string_view b);

// The length of the well-formed UTF-8 sequence at `at` (1 for an ASCII byte), or 0 when
// there is none, `at` being at or past the end: overlong forms, surrogates and values
// beyond U+10FFFF are no UTF-8.
std::size_t utf8SequenceLength(std::string_view s, std::size_t at);

// The value of one hexadecimal digit, or -1.
int hexDigit(char c);

} // namespace unicode
