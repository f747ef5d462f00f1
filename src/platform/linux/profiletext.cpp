/*
 * Reads and edits INI text through a list of line views over the original text, so that set can
 * splice a key line in by offset and leave every other byte as it was. splitLines cuts the text
 * once; find locates the first matching section, its first matching key and its last non-blank
 * line; get and set act on that result. Callers decode a file's bytes with decodeFile, get or set
 * on the text, then encode it back in the same encoding.
 */
#include "platform/linux/profiletext.h"

#include "base/unicode.h"

#include <vector>

namespace profiletext {
namespace {

struct Line {
    std::string_view body; // without its line break
    std::size_t end;       // offset just past its line break
};

// Empty text gives no lines, a last line without a break is still a line, and a final "\n" adds no
// empty line after it: "a\r\nb" gives bodies "a" and "b" with ends 3 and 4.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view body = text.substr(pos, (nl == std::string_view::npos ? end : nl) - pos);
        if (!body.empty() && body.back() == '\r')
            body.remove_suffix(1);
        lines.push_back({body, end});
        pos = end;
    }
    return lines;
}

// A carriage return counts as blank space, as it does for the Windows profile calls: a line
// that ends in a lone one ("[Settings\r" at the end of a file) reads as the writer meant it.
std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    return trim(
        line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// Everything before the first '=' is the key, trimmed: " Width = 5" gives "Width"; a line without
// '=' holds no key.
std::optional<std::string_view> keyName(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(0, eq));
}

// Cuts after `limit` UTF-8 characters.
std::string_view cutCharacters(std::string_view s, std::size_t limit) {
    // Every byte that is not a continuation byte (10xxxxxx) starts a character, and the cut falls
    // just before character number limit + 1: with limit 2, "aéb" is cut to "aé", three bytes.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == limit)
            return s.substr(0, i);
    }
    return s;
}

struct Found {
    std::size_t sectionLine = 0;
    std::optional<std::size_t> keyLine;
    std::size_t lastContentLine = 0; // last non-blank line of the section
};

// Only the first section whose name matches is searched, and it runs to the next header, so a key
// in a later section of the same name is never found. The first matching key wins, while
// lastContentLine moves to the last non-blank line and stays on the header for an empty section.
std::optional<Found> find(const std::vector<Line>& lines, std::string_view section,
                          std::string_view key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].body);
        if (!name || !unicode::sameAsciiNoCase(*name, section))
            continue;
        Found f{i, std::nullopt, i};
        for (std::size_t j = i + 1; j < lines.size() && !sectionName(lines[j].body); ++j) {
            if (!trim(lines[j].body).empty())
                f.lastContentLine = j;
            const auto k = keyName(lines[j].body);
            if (!f.keyLine && k && unicode::sameAsciiNoCase(*k, key))
                f.keyLine = j;
        }
        return f;
    }
    return std::nullopt;
}

} // namespace

// Takes what follows the key's first '=', trims it and strips one pair of matching outer quotes:
// the line  Path = "a b"  gives a b, while "a' stays as it is. A missing section or key gives
// nullopt, unlike an empty value.
std::optional<std::string> get(std::string_view text, std::string_view section,
                               std::string_view key) {
    const std::vector<Line> lines = splitLines(text);
    const auto found = find(lines, section, key);
    if (!found || !found->keyLine)
        return std::nullopt;
    const std::string_view line = lines[*found->keyLine].body;
    std::string_view value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(cutCharacters(value, kMaxValueLength));
}

std::string set(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value) {
    // One "\r\n" anywhere in the text makes every break this call adds "\r\n".
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::vector<Line> lines = splitLines(text);
    const auto found = find(lines, section, key);
    auto lineStart = [&](std::size_t i) { return i == 0 ? 0 : lines[i - 1].end; };
    // A last line without its break gets one before anything follows it.
    auto withBreak = [&](std::size_t at) {
        std::string head(text.substr(0, at));
        if (!head.empty() && head.back() != '\n')
            head += eol;
        return head;
    };

    if (!found) {
        return withBreak(text.size()) + "[" + std::string(section) + "]" + std::string(eol) +
               entry + std::string(eol);
    }
    // Only the key line's body is replaced, so its own break stays: "a = 1\r\n" becomes "a=2\r\n",
    // the key spelled as the caller passed it.
    if (found->keyLine) {
        const std::size_t start = lineStart(*found->keyLine);
        const std::size_t bodyEnd = start + lines[*found->keyLine].body.size();
        return std::string(text.substr(0, start)) + entry + std::string(text.substr(bodyEnd));
    }
    // Key missing: the entry goes right after the section's last non-blank line, or after the
    // header, so blank lines before the next section stay after it.
    const std::size_t at = lines[found->lastContentLine].end;
    return withBreak(at) + entry + std::string(eol) + std::string(text.substr(at));
}

// Without the FF FE mark the bytes are UTF-8 text as they stand. With it, the mark is dropped and
// each following pair becomes one unit, low byte first; a seven-byte file gives two units and one
// odd byte.
FileText decodeFile(std::string_view bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return {std::string(bytes), false, {}};
    std::u16string units;
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return {unicode::utf16ToWtf8(units), true, std::string(bytes.substr(i))};
}

std::string encodeFile(const FileText& file) {
    if (!file.utf16)
        return file.text;
    std::string out = "\xFF\xFE";
    for (char16_t u : unicode::wtf8ToUtf16(file.text)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out + file.oddByte;
}

} // namespace profiletext
