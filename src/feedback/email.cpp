/*
 * Decides whether a text is an accepted e-mail address by matching one PCRE2 pattern in 16-bit
 * code units. UTF-8 input first passes a strict decoder that refuses malformed sequences. The
 * UTF-16 overload then runs the match with its own match data on each call.
 */
#include "feedback/email.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <cstdint>
#include <memory>
#include <optional>
#include <pcre2.h>
#include <stdexcept>

namespace {

constexpr char16_t kPattern[] = u"^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$";

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Compiled once; PCRE2 allows one compiled pattern to be matched from many threads.
const pcre2_code* pattern() {
    // A function-local static is initialised once even under concurrent first calls; if the lambda
    // throws, the next call tries the compile again.
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Without DOLLAR_ENDONLY "$" would also match before a final line break, and an
        // address with a line break after it would pass.
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        if (!compiled)
            throw std::logic_error("the e-mail pattern does not compile");
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

// Malformed UTF-8 gives nothing.
std::optional<std::u16string> utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // A UTF-16 form never has more units than the UTF-8 text has bytes, so one reservation is
    // enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Values below `min` are overlong encodings, and the D800–DFFF range is reserved for
        // surrogates, so both are refused like values past the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        // U+1F600 becomes 0xF600 after the subtraction, giving the high unit D83D and the low unit
        // DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

} // namespace

bool isValidEmail(std::u16string_view text) {
    const pcre2_code* code = pattern();
    // Each call creates its own match data, so concurrent callers share only the compiled code.
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data)
        return false;
    // Any error, the match limit that a long pathological text reaches included, is no match.
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                       data.get(), nullptr) > 0;
}

bool isValidEmail(const std::string& text) {
    const auto utf16 = utf8ToUtf16(text);
    // Text that fails to decode gives false without any match being tried.
    return utf16 && isValidEmail(std::u16string_view(*utf16));
}
