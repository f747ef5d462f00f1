/*
 * Reads a text description of the version record, writes it as a little-endian binary block in the
 * Windows version-resource layout, and looks values up in such a block by backslash path.
 * parseDescription yields a Description, and build turns it into bytes through Writer. Writer
 * opens each block with a placeholder length and patches that length on close, so nested blocks
 * must be closed innermost first. query walks a block with readBlock, which clamps every offset to
 * the enclosing block so that malformed input gives nothing rather than a read past the end.
 * utf16ToUtf8 then turns a string value's bytes into program text.
 */
#include "base/versionblock.h"

#include "base/unicode.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace versionblock {
namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStrucVersion = 0x00010000;
constexpr std::uint32_t kFixedFileOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFixedFileTypeApp = 1;
// The fixed part is 13 four-byte words, 52 bytes in all, exactly as many values as build writes
// after the root header.
constexpr std::size_t kFixedSize = std::size_t{13} * 4;

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool equalNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

// --- writing ---------------------------------------------------------------------------

class Writer {
public:
    // Every number is stored least significant byte first.
    std::vector<std::uint8_t> bytes;

    void u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Each text ends with one zero UTF-16 unit, which readBlock's key loop relies on.
    void text(std::u16string_view s) {
        for (char16_t c : s)
            u16(c);
        u16(0);
    }
    void align() {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // Opens a block and returns its start; the length is patched by close().
    std::size_t open(std::u16string_view key, std::uint16_t valueLength, std::uint16_t type) {
        // Aligning before the header puts every block on a four-byte boundary, including blocks
        // that follow an odd-length value.
        align();
        const std::size_t start = bytes.size();
        // Zero stands in for the length until close() writes the real one at `start`.
        u16(0);
        u16(valueLength);
        u16(type);
        text(key);
        // The padding after the key makes the value start on a four-byte boundary, where readBlock
        // expects it.
        align();
        return start;
    }
    void close(std::size_t start) {
        // The length runs to the current end, so it covers every child written since open().
        // Padding added later by the next open() is not counted.
        const std::size_t length = bytes.size() - start;
        // The length field has 16 bits, so a larger block cannot be written.
        if (length > 0xFFFF)
            throw std::invalid_argument("version record too large");
        bytes[start] = static_cast<std::uint8_t>(length & 0xFF);
        bytes[start + 1] = static_cast<std::uint8_t>(length >> 8);
    }
};

// --- reading ---------------------------------------------------------------------------

struct Block {
    std::u16string key;
    std::size_t valueOffset = 0;
    std::size_t valueSize = 0;
    // Offsets are absolute positions in the whole byte vector. `end` is the block's first byte
    // past its declared length.
    std::size_t childrenOffset = 0;
    std::size_t end = 0;
    bool text = false;
};

std::uint16_t readU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::size_t align4(std::size_t v) {
    return (v + 3) & ~std::size_t{3};
}

// Returns nothing when the six-byte header does not fit before `limit`, when the declared length
// is below six or runs past `limit`, or when the key has no terminating zero within the block.
std::optional<Block> readBlock(const std::vector<std::uint8_t>& b, std::size_t at,
                               std::size_t limit) {
    if (at + 6 > limit)
        return std::nullopt;
    const std::size_t length = readU16(b, at);
    const std::size_t valueLength = readU16(b, at + 2);
    const std::uint16_t type = readU16(b, at + 4);
    if (length < 6 || at + length > limit)
        return std::nullopt;
    Block block;
    block.end = at + length;
    block.text = type == 1;
    std::size_t p = at + 6;
    for (;; p += 2) {
        // A key that runs to the block's end without a zero unit makes the block malformed.
        if (p + 2 > block.end)
            return std::nullopt;
        const char16_t c = readU16(b, p);
        if (c == 0)
            break;
        block.key.push_back(c);
    }
    // Each offset is clamped to the block's end, so a lying valueLength can never point outside
    // the block.
    block.valueOffset = std::min(align4(p + 2), block.end);
    // For a text block, valueLength counts UTF-16 units, not bytes. For example, a value written
    // with valueLength 6 spans 12 bytes.
    block.valueSize = type == 1 ? valueLength * 2 : valueLength;
    block.valueSize = std::min(block.valueSize, block.end - block.valueOffset);
    block.childrenOffset = std::min(align4(block.valueOffset + block.valueSize), block.end);
    return block;
}

} // namespace

// Parses the description one line at a time. The current section decides how each Name=Value or
// translation line is read, and the first problem throws with its line number.
Description parseDescription(std::string_view text) {
    Description d;
    // What a query's path can name: a key or name is looked up between backslashes, and a
    // NUL would end it early in the block.
    auto pathPart = [](std::string_view s) {
        // The string holds two characters, a backslash and a NUL. Its length is given explicitly,
        // because otherwise the NUL would end it.
        return !s.empty() && s.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
    };
    enum class Section { None, Fixed, Translation, Strings } section = Section::None;
    // Every line is counted, including blank lines and comments, so the number in an error matches
    // the line in the text.
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw std::invalid_argument("line " + std::to_string(lineNo) + ": " + why);
    };
    auto trim = [](std::string_view s) {
        const auto b = s.find_first_not_of(" \t\r");
        if (b == std::string_view::npos)
            return std::string_view{};
        return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
    };
    auto parseVersion = [&](std::string_view v, std::uint32_t& ms, std::uint32_t& ls) {
        std::uint32_t parts[4] = {};
        const char* p = v.data();
        const char* end = v.data() + v.size();
        for (int i = 0; i < 4; ++i) {
            // Each part is parsed as an unsigned number, so a sign, an empty part or a value above
            // 65535 fails. Every part but the last must be followed by a dot.
            auto [next, ec] = std::from_chars(p, end, parts[i]);
            if (ec != std::errc{} || parts[i] > 0xFFFF || (i < 3 && (next == end || *next != '.')))
                fail("version must read a.b.c.d with numbers up to 65535");
            p = next + (i < 3 ? 1 : 0);
            if (i == 3 && next != end)
                fail("version must read a.b.c.d with numbers up to 65535");
        }
        ms = (parts[0] << 16) | parts[1];
        ls = (parts[2] << 16) | parts[3];
    };

    std::size_t pos = 0;
    // The loop condition uses <=, so a last line without a newline is still read. Once no newline
    // is left, pos jumps to size+1, which ends the loop.
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                fail("section header without ']'");
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            if (name == "Fixed") {
                section = Section::Fixed;
            } else if (name == "Translation") {
                section = Section::Translation;
            } else if (name.starts_with("StringFileInfo ")) {
                section = Section::Strings;
                // Fifteen is the length of "StringFileInfo ", so the rest is the table's key.
                const std::string_view key = trim(name.substr(15));
                if (!pathPart(key))
                    fail("a string table's key must not be empty nor hold '\\' or NUL");
                // A query finds the first table of a key, as the block stores it; a second one
                // could never be read.
                for (const StringTable& table : d.tables)
                    if (equalNoCase(unicode::utf8ToUtf16(table.key), unicode::utf8ToUtf16(key)))
                        fail("a second string table of the same key");
                d.tables.push_back({std::string(key), {}});
            } else {
                fail("unknown section");
            }
            continue;
        }
        if (section == Section::Translation) {
            std::uint16_t lang = 0;
            std::uint16_t cp = 0;
            const auto space = line.find(' ');
            if (space == std::string_view::npos)
                fail("translation must read 'LLLL CCCC'");
            const std::string_view a = trim(line.substr(0, space));
            const std::string_view c = trim(line.substr(space + 1));
            // Both halves are parsed as hexadecimal into 16 bits. A value too large, a stray
            // character or an empty half fails. For example, "0409 04E4" gives 0x0409 and 0x04E4.
            auto r1 = std::from_chars(a.data(), a.data() + a.size(), lang, 16);
            auto r2 = std::from_chars(c.data(), c.data() + c.size(), cp, 16);
            if (r1.ec != std::errc{} || r1.ptr != a.data() + a.size() || r2.ec != std::errc{} ||
                r2.ptr != c.data() + c.size())
                fail("translation must read 'LLLL CCCC'");
            d.translations.push_back({lang, cp});
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            fail("expected Name=Value");
        const std::string_view name = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (section == Section::Fixed) {
            if (name == "FileVersion")
                parseVersion(value, d.fixed.fileVersionMS, d.fixed.fileVersionLS);
            else if (name == "ProductVersion")
                parseVersion(value, d.fixed.productVersionMS, d.fixed.productVersionLS);
            else
                fail("unknown fixed value");
        } else if (section == Section::Strings) {
            if (!pathPart(name))
                fail("a name must not be empty nor hold '\\' or NUL");
            // The Strings section is only entered after a table is pushed, so back() always names
            // the table of the latest header. A repeated name is kept, but query returns only its
            // first occurrence.
            d.tables.back().values.emplace_back(std::string(name), std::string(value));
        } else {
            fail("value outside a section");
        }
    }
    return d;
}

std::vector<std::uint8_t> build(const Description& d) {
    Writer w;
    // The root block is binary (type 0), and its value is the 52-byte fixed part written next.
    const std::size_t root = w.open(u"VS_VERSION_INFO", kFixedSize, 0);
    for (std::uint32_t v :
         {kFixedSignature, kFixedStrucVersion, d.fixed.fileVersionMS, d.fixed.fileVersionLS,
          d.fixed.productVersionMS, d.fixed.productVersionLS, 0x3Fu, 0u, kFixedFileOsNtWindows32,
          kFixedFileTypeApp, 0u, 0u, 0u})
        w.u32(v);
    if (!d.tables.empty()) {
        const std::size_t sfi = w.open(u"StringFileInfo", 0, 1);
        for (const StringTable& table : d.tables) {
            const std::size_t st = w.open(unicode::utf8ToUtf16(table.key), 0, 1);
            for (const auto& [name, value] : table.values) {
                const std::u16string v = unicode::utf8ToUtf16(value);
                // valueLength counts UTF-16 units including the closing zero, matching readBlock's
                // doubling for text blocks.
                const std::size_t s =
                    w.open(unicode::utf8ToUtf16(name), static_cast<std::uint16_t>(v.size() + 1), 1);
                w.text(v);
                w.close(s);
            }
            w.close(st);
        }
        w.close(sfi);
    }
    if (!d.translations.empty()) {
        const std::size_t vfi = w.open(u"VarFileInfo", 0, 1);
        // Each translation is two 16-bit numbers, so the value takes four bytes per pair, stored
        // as binary (type 0).
        const std::size_t var =
            w.open(u"Translation", static_cast<std::uint16_t>(4 * d.translations.size()), 0);
        for (const Translation& t : d.translations) {
            w.u16(t.language);
            w.u16(t.codePage);
        }
        w.close(var);
        w.close(vfi);
    }
    // The root is closed last, once every child's bytes are in place, so its length covers the
    // whole record.
    w.close(root);
    return w.bytes;
}

// Starts at the root block and descends one path component at a time, matching child keys without
// regard to ASCII case. A path of "\" or "" stays at the root and returns the fixed part.
std::optional<std::vector<std::uint8_t>> query(const std::vector<std::uint8_t>& b,
                                               std::string_view subBlock) {
    std::optional<Block> block = readBlock(b, 0, b.size());
    if (!block)
        return std::nullopt;
    const std::u16string path = unicode::utf8ToUtf16(subBlock);
    std::size_t pos = 0;
    while (pos < path.size()) {
        // Leading and repeated backslashes are skipped, so "\\StringFileInfo" names the same block
        // as "\StringFileInfo".
        if (path[pos] == u'\\') {
            ++pos;
            continue;
        }
        std::size_t next = path.find(u'\\', pos);
        if (next == std::u16string::npos)
            next = path.size();
        const std::u16string_view name(path.data() + pos, next - pos);
        pos = next;
        std::optional<Block> found;
        // Children are read in order from the first aligned position after the value. Any
        // unreadable child ends the whole query with nothing rather than being skipped.
        for (std::size_t at = block->childrenOffset; at < block->end;) {
            std::optional<Block> child = readBlock(b, at, block->end);
            if (!child)
                return std::nullopt;
            if (equalNoCase(child->key, name)) {
                found = child;
                break;
            }
            at = align4(child->end);
        }
        if (!found)
            return std::nullopt;
        block = found;
    }
    // A text value runs to its first zero character, whatever length the block declares.
    const std::size_t valueEnd = block->text ? block->end : block->valueOffset + block->valueSize;
    return std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(block->valueOffset),
                                     b.begin() + static_cast<std::ptrdiff_t>(valueEnd));
}

std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::u16string units;
    // Units are read as little-endian pairs up to the first zero unit. A trailing odd byte is
    // ignored, and an unpaired surrogate becomes U+FFFD.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = readU16(bytes, i);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return unicode::utf16ToUtf8(units);
}

} // namespace versionblock
