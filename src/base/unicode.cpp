/*
 * Converts between the program's UTF-8 strings and UTF-16 in four directions, and offers small
 * byte-level helpers for ASCII case, hex digits and UTF-8 sequence checks. The decoders share one
 * routine, decode, which differs only in whether surrogate values pass through. The encoders share
 * one routine, encode, which differs only in the per-code-point writer: appendUtf8 replaces
 * surrogates, and appendWtf8 writes them as three bytes. Bad input never stops a conversion; each
 * bad spot becomes U+FFFD and the walk goes on.
 */
#include "base/unicode.h"

namespace unicode {

// A surrogate value becomes U+FFFD before the shared writer sees it. Together with appendWtf8's
// clamp above U+10FFFF, the output is then well-formed UTF-8.
void appendUtf8(std::string& out, char32_t c) {
    appendWtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
}

void appendWtf8(std::string& out, char32_t c) {
    // Values past U+10FFFF would need a longer lead byte than UTF-8 has, so they are written as
    // U+FFFD.
    if (c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, U+20AC gives 0xE0|2 = 0xE2, then 0x80|0x02 = 0x82, then 0x80|0x2C = 0xAC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// UTF-8 to UTF-16; with `keepSurrogates` a surrogate's value reads as itself (WTF-8).
std::u16string decode(std::string_view s, bool keepSurrogates) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length. A continuation byte (10xxxxxx) or a byte from 0xF8
        // up gets 0, which marks it invalid below.
        std::size_t len = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut short by the end of the input is invalid, not read past the end.
        bool valid = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // An overlong form ("\xC1\x9C" for "\\") or a surrogate's value is no character: read
        // as one, it would slip past every check made on the bytes.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by length. For "\xC1\x9C", the length is 2 and c is 0x1C, which is
        // below 0x80, so the pair is rejected. The length-0 case never reaches the index, because
        // valid is already false.
        if (valid && (c < kLeast[len] || (!keepSurrogates && c >= 0xD800 && c < 0xE000)))
            valid = false;
        if (!valid) {
            c = 0xFFFD;
            // Only the lead byte is consumed, so decoding resumes at the next byte. "\xC1\x9C"
            // thus gives two U+FFFD, because 0x9C on its own also has length 0.
            len = 1;
        }
        // A code point above U+FFFF becomes a surrogate pair. For U+1F600, 0xF600 >> 10 is 0x3D,
        // giving 0xD83D, and 0xF600 & 0x3FF is 0x200, giving 0xDE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            // Leads 0xF5 to 0xF7 can decode to values above U+10FFFF. All four bytes are consumed
            // and one U+FFFD is written.
            out.push_back(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
        }
        i += len;
    }
    return out;
}

// UTF-16 to UTF-8; `append` writes one code point, an unpaired surrogate included.
template <class Append> std::string encode(std::u16string_view s, Append append) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Only a high surrogate directly followed by a low one is joined. A lone half keeps its
        // own value, and the append function decides whether it survives.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        append(out, c);
    }
    return out;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view s) {
    return decode(s, false);
}

std::u16string wtf8ToUtf16(std::string_view s) {
    return decode(s, true);
}

std::string utf16ToUtf8(std::u16string_view s) {
    return encode(s, appendUtf8);
}

std::string utf16ToWtf8(std::u16string_view s) {
    return encode(s, appendWtf8);
}

bool sameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Only A to Z fold, so bytes from 0x80 up (parts of UTF-8 sequences) must match exactly.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // A position at or past the end has no sequence, so 0 is returned.
    if (at >= s.size())
        return 0;
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0 and 0xC1 only start overlong two-byte forms, so they fall through to the reject
    // branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed for four leads. After 0xE0 and 0xF0 it excludes
        // overlong forms, after 0xED it excludes surrogates, and after 0xF4 it excludes values
        // past U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        // Only the first continuation byte uses the narrowed bounds. For example, "\xED\xA0\x80"
        // fails here because 0xA0 is above 0x9F, so the result is 0.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace unicode
