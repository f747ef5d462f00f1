/*
 * Decodes and checks application/x-www-form-urlencoded request bodies and renders text for error
 * answers. decodeForm splits the body on "&" and "=", percent-decodes each part, requires valid
 * UTF-8, and refuses repeated names and control characters other than tab, CR and LF.
 * optionalField and limitedField then take one field and bound its length in UTF-16 units. echoed
 * and errorLine escape input so it can be quoted inside a one-line answer.
 */
#include "forms.h"

#include <algorithm>
#include <cctype>

namespace service {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Besides bytes that do not form a well-formed sequence, a NUL byte is refused.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char b = at(i);
        std::size_t n = 0;
        // lo and hi bound the first continuation byte, which is where overlong forms, surrogates
        // and code points above U+10FFFF are told apart: after E0 it must be A0..BF, after ED
        // 80..9F, after F0 90..BF, after F4 80..8F; C0, C1 and F5..FF never start a sequence.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b == 0)
            return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is checked before any continuation byte is read; "C3 A9" passes, while "ED A0
        // 80" fails on its first continuation byte.
        if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi)
            return false;
        for (std::size_t k = 2; k < n; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return false;
        i += n;
    }
    return true;
}

void appendEscaped(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// Tab, CR and LF are what the program's message holds; every other C0 code could steer a
// terminal that shows the record.
bool controlCharacter(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\r' && c != '\n';
}

std::string decodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // hi is read only when i + 2 is in range, and lo only when hi is a digit, so text[i +
            // 2] is never read past the end; "%4" at the end or "%zz" throws, and "%41" adds "A".
            const int hi = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int lo = hi >= 0 ? hexDigit(text[i + 2]) : -1;
            if (lo < 0)
                throw FormError("a \"%\" in the form is not followed by two hexadecimal digits");
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    // The check runs after decoding, so bytes given as "%C3%A9" are checked as well.
    if (!validUtf8(out))
        throw FormError("the form holds text that is not UTF-8");
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

FormFields decodeForm(std::string_view body) {
    FormFields fields;
    // An empty body has no fields, but a trailing "&" leaves an empty last pair with no "=", which
    // throws.
    if (body.empty())
        return fields;
    std::size_t start = 0;
    for (;;) {
        const auto end = body.find('&', start);
        const std::string_view pair = body.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            throw FormError("a field of the form has no \"=\"");
        std::string name = decodeComponent(pair.substr(0, eq));
        if (name.empty())
            throw FormError("a field of the form has no name");
        std::string value = decodeComponent(pair.substr(eq + 1));
        if (std::any_of(name.begin(), name.end(), controlCharacter) ||
            std::any_of(value.begin(), value.end(), controlCharacter))
            throw FormError("the field " + echoed(name) +
                            " holds a control character other than tab, CR and LF");
        // A name given twice is refused rather than letting one of its values win.
        if (!fields.emplace(name, std::move(value)).second)
            throw FormError("the field " + echoed(name) + " is given twice");
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return fields;
}

void checkFormContentType(std::string_view contentType) {
    const auto semicolon = contentType.find(';');
    // The media type is compared without case and without surrounding spaces; the parameters after
    // it are read one ";" at a time.
    if (lower(trim(contentType.substr(0, semicolon))) != "application/x-www-form-urlencoded")
        throw FormError("the form must be sent as application/x-www-form-urlencoded");
    std::string_view params =
        semicolon == std::string_view::npos ? std::string_view() : contentType.substr(semicolon);
    while (!params.empty()) {
        params.remove_prefix(1); // the ';'
        const auto next = params.find(';');
        const std::string_view param = trim(params.substr(0, next));
        // params keeps its leading ";", which the next step of the loop removes.
        params = next == std::string_view::npos ? std::string_view() : params.substr(next);
        const auto eq = param.find('=');
        if (eq == std::string_view::npos || lower(trim(param.substr(0, eq))) != "charset")
            continue;
        std::string_view charset = trim(param.substr(eq + 1));
        // Quotes around the charset are removed; only "utf-8" or "utf8" in any case passes, other
        // parameters are ignored, and a form with no charset is accepted.
        if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
            charset = charset.substr(1, charset.size() - 2);
        if (lower(charset) != "utf-8" && lower(charset) != "utf8")
            throw FormError("the form must be encoded in UTF-8, not " + echoed(charset));
    }
}

std::optional<std::string> optionalField(const FormFields& fields, const FieldRule& rule) {
    const auto it = fields.find(rule.name);
    if (it == fields.end())
        return std::nullopt;
    // The length is counted in UTF-16 units, not in bytes.
    if (utf16Length(it->second) > rule.maxLength)
        throw FormError(std::string("the ") + rule.name + " field is longer than " +
                        std::to_string(rule.maxLength) + " characters");
    return it->second;
}

// Like optionalField, except that an absent field is an error.
std::string limitedField(const FormFields& fields, const FieldRule& rule) {
    auto value = optionalField(fields, rule);
    if (!value)
        throw FormError(std::string("the form has no ") + rule.name + " field");
    return std::move(*value);
}

// Expects UTF-8 that is already valid: "a", the euro sign (E2 82 AC) and U+1F600 (F0 9F 98 80)
// give 1 + 1 + 2 = 4 units.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte starts one unit; a four-byte sequence is a surrogate pair.
        if ((b & 0xC0) != 0x80)
            ++units;
        if (b >= 0xF0)
            ++units;
    }
    return units;
}

std::string echoed(std::string_view input) {
    // At most 40 bytes are quoted, and each byte at or above 0x7F is escaped, so a cut through a
    // multibyte character leaves no broken UTF-8; quote, backslash and angle brackets are escaped
    // too, so the text can neither end the quote nor carry markup.
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (const char c : input.substr(0, kShown)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>') {
            out += c;
        } else {
            appendEscaped(out, b);
        }
    }
    out += '"';
    if (input.size() > kShown)
        out += "...";
    return out;
}

// Control bytes and DEL become "\xNN", so a newline in the message turns into "\x0A" and the line
// ends only at the final CRLF.
std::string errorLine(const std::string& message) {
    std::string line = "ERROR: ";
    for (const char c : message) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            appendEscaped(line, b);
        } else {
            line += c;
        }
    }
    return line + "\r\n";
}

} // namespace service
