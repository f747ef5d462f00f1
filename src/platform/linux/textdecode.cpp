/*
 * Decodes bytes into UTF-8 by a declared character set. charsetOf pulls the charset parameter out
 * of a Content-Type value, and toUtf8 takes that name. UTF-8 input is only checked, with bad bytes
 * replaced. Any other name must pass a strict spelling check and is then converted through iconv.
 * Undecodable input becomes U+FFFD rather than an error; only an unknown character set throws.
 */
#include "platform/linux/textdecode.h"

#include "base/unicode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace textdecode {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each bad byte is replaced on its own and skipped, so decoding goes on with the next byte.
    while (!bytes.empty()) {
        const std::size_t n = unicode::utf8SequenceLength(bytes, 0);
        if (n == 0) {
            out += kReplacement;
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

// Character set names come from the network: only plain names reach iconv, never its
// "//" suffixes or anything that looks like a path.
bool plainName(std::string_view name) {
    // Names over 40 characters are refused along with any character outside letters, digits and
    // "-_.:".
    if (name.empty() || name.size() > 40)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
    });
}

} // namespace

// For "text/html; Charset = \"ISO-8859-1\"", the text after the first ';' is trimmed, its name is
// matched without regard to case, and the value's quotes are dropped, giving ISO-8859-1. The first
// charset parameter wins, and parameters without '=' are skipped.
std::string charsetOf(std::string_view contentType) {
    std::size_t pos = contentType.find(';');
    while (pos != std::string_view::npos) {
        std::string_view param = contentType.substr(pos + 1);
        const auto next = param.find(';');
        param = param.substr(0, next);
        // next counts from inside param, so pos + 1 + next is the next ';' in the whole value.
        pos = next == std::string_view::npos ? next : pos + 1 + next;

        while (!param.empty() && std::isspace(static_cast<unsigned char>(param.front())))
            param.remove_prefix(1);
        const auto eq = param.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view name = param.substr(0, eq);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.remove_suffix(1);
        if (lower(name) != "charset")
            continue;
        std::string_view value = param.substr(eq + 1);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
            value.remove_prefix(1);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.remove_suffix(1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

std::string toUtf8(std::string_view bytes, const std::string& charset) {
    const std::string name = lower(charset);
    // An empty name is taken as UTF-8, so a missing charset parameter still decodes.
    if (name.empty() || name == "utf-8" || name == "utf8")
        return sanitizeUtf8(bytes);
    // The check runs on the lowered name before iconv_open, so the error message shows the name as
    // given.
    if (!plainName(name))
        throw std::invalid_argument("unknown character set \"" + charset + "\"");

    const iconv_t cd = ::iconv_open("UTF-8", name.c_str());
    // iconv_open's own failure value is a pointer made from -1.
    if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        throw std::invalid_argument("unknown character set \"" + charset + "\"");
    // Closes the converter on every way out, including an exception thrown while appending.
    struct Closer {
        iconv_t cd;
        ~Closer() { ::iconv_close(cd); }
    } closer{cd};

    std::string out;
    char buffer[4096];
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &toLeft);
        // errno is saved at once, because the append below could overwrite it.
        const int error = errno;
        // iconv advances `to` even when it fails, so whatever it converted before stopping is
        // kept.
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (r != static_cast<std::size_t>(-1))
            continue;
        // E2BIG only means the buffer filled up, so the loop goes on with an empty buffer.
        if (error == E2BIG)
            continue;
        // An invalid or incomplete sequence: one replacement, then go on after its first byte.
        out += kReplacement;
        // Skipping one byte at a time means a trailing incomplete sequence can give more than one
        // replacement.
        ++in;
        --inLeft;
    }
    // Flush a stateful encoding's shift sequence.
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return out;
}

} // namespace textdecode
