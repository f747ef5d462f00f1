/*
 * Derives system facts from text and variables the caller passes in: values from an os-release
 * file, a Windows-style version description, the user's locale name and its language-territory
 * code from the locale variables, and a machine GUID. Only machineGuidFromFile reads anything
 * itself, the machine id file, from which it derives an application-specific id with HMAC-SHA256
 * keyed by that id over a 16-byte application key.
 */
#include "platform/linux/systemfacts.h"

#include "base/unicode.h"
#include "platform/linux/sha256.h"
#include "platform/systemerror.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace systemfacts {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The shell-style value of os-release: double quotes allow backslash escapes, single quotes
// none, and an unquoted value is taken as it stands.
std::string unquote(std::string_view v) {
    // Quotes open and close anywhere and the pieces join: "a\"b"'c'd gives a"bcd. A backslash
    // escapes only inside double quotes, a final one is kept, and an unclosed quote runs to the
    // end.
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (quote == '"' && c == '\\' && i + 1 < v.size()) {
            out += v[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts exactly 32 hex digits, two per byte, high digit first: "0a" at the start gives out[0] =
// 10. The dashed UUID form fails on its length.
bool parseId128(std::string_view hex, std::array<unsigned char, 16>& out) {
    if (hex.size() != 32)
        return false;
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = unicode::hexDigit(hex[2 * i]);
        const int lo = unicode::hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

// "x86_64", "aarch64" and "ppc64le" count by their "64"; a name without it and not listed, such as
// "armv7l" or "i686", is 32-bit.
bool is64BitMachine(std::string_view machine) {
    return machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha";
}

// ISO 639-1 languages and ISO 3166-1 countries, so that a name of the right shape that
// names nothing ("zz_QQ") still counts as unknown.
constexpr std::string_view kLanguages =
    "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu cv "
    "cy da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr "
    "ht hu hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw "
    "ky la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na nb nd ne ng nl nn no nr nv "
    "ny oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl sm sn so sq sr "
    "ss st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi "
    "yo za zh zu";
constexpr std::string_view kTerritories =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS XK YE YT ZA ZM ZW";

// Entries sit every three characters, two letters and a space, so a code is compared only at entry
// starts and cannot match across two neighbours.
bool listed(std::string_view list, std::string_view code) {
    for (std::size_t at = 0; at < list.size(); at += 3)
        if (list.substr(at, 2) == code)
            return true;
    return false;
}

// ASCII only, whatever the C library's locale: the names are ASCII, and in a Turkish locale
// the upper-case "I" would not become "i".
bool letters(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withCase(std::string_view s, bool upper) {
    std::string out(s);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct LocaleParts {
    std::string language;
    std::string territory; // empty when the name gives none
};

// "language[_Script][_TERRITORY][.codeset][@modifier]", '-' also separating. A two-letter
// language must be a known one (old codes such as "iw" standing for their successors); a
// three-letter one is taken as it stands. The country must be known, or a three-digit region.
std::optional<LocaleParts> localeParts(std::string_view name) {
    // "sr_Latn_RS.UTF-8@latin" drops codeset and modifier, splits into "sr", "Latn" and "RS", and
    // gives language "sr" and territory "RS"; a fifth field makes the loop return nullopt.
    name = name.substr(0, name.find_first_of(".@"));
    std::array<std::string_view, 4> fields{};
    std::size_t count = 0;
    while (count < fields.size()) {
        const auto separator = name.find_first_of("_-");
        fields[count++] = name.substr(0, separator);
        if (separator == std::string_view::npos)
            break;
        name.remove_prefix(separator + 1);
        if (count == fields.size())
            return std::nullopt;
    }

    LocaleParts parts;
    const std::string_view language = fields[0];
    if ((language.size() != 2 && language.size() != 3) || !letters(language))
        return std::nullopt;
    // Lower-casing comes before the old-code lookup, so "IW" also becomes "he"; "tl" becomes the
    // three-letter "fil", which skips the list check.
    parts.language = withCase(language, false);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kOldCodes = {{
        {"in", "id"},
        {"iw", "he"},
        {"ji", "yi"},
        {"mo", "ro"},
        {"no", "nb"},
        {"sh", "sr"},
        {"tl", "fil"},
    }};
    for (const auto& [old, current] : kOldCodes)
        if (parts.language == old)
            parts.language = current;
    if (parts.language.size() == 2 && !listed(kLanguages, parts.language))
        return std::nullopt;

    std::size_t next = 1;
    // A script ("sr_Latn_RS") says nothing about the country.
    if (next < count && fields[next].size() == 4 && letters(fields[next]))
        ++next;
    // A region of three digits ("es_419") or a listed two-letter country in either case ("en_us"
    // gives "US") is kept; any other field there, or any field after it, makes the whole name
    // unknown.
    if (next < count) {
        const std::string_view territory = fields[next++];
        if (territory.size() == 3 && digits(territory))
            parts.territory = std::string(territory);
        else if (territory.size() == 2 && letters(territory) &&
                 listed(kTerritories, withCase(territory, true)))
            parts.territory = withCase(territory, true);
        else
            return std::nullopt;
    }
    if (next < count)
        return std::nullopt;
    return parts;
}

} // namespace

// Lines are trimmed; blank ones, "#" comments and lines without '=' are skipped, and the key must
// match exactly, case included. NAME=A then NAME="B" gives B; a key never assigned gives an empty
// string.
std::string osReleaseValue(std::string_view osRelease, std::string_view key) {
    std::string value;
    while (!osRelease.empty()) {
        const auto end = osRelease.find('\n');
        std::string_view line = trim(osRelease.substr(0, end));
        osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos)
            continue;
        // The last assignment wins, as it would when the file is sourced.
        if (trim(line.substr(0, eq)) == key)
            value = unquote(trim(line.substr(eq + 1)));
    }
    return value;
}

std::string osDescription(std::string_view osRelease, std::string_view kernelRelease,
                          std::string_view machine) {
    std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = osReleaseValue(osRelease, "NAME");
    if (name.empty())
        name = "Linux";

    // "6.1.0-18-amd64" gives 6, 1 and 0; a missing or foreign part counts as 0.
    std::array<long, 3> numbers{};
    // Each number takes at most 9 digits, so stol always fits it in a long, and a tenth digit ends
    // the parse. "5.15" gives 5, 15 and 0; with name "Linux" and machine "x86_64",
    // "6.1.0-18-amd64" gives "Linux (Version 6.1, Build 0, 64-bit Edition)".
    std::size_t pos = 0;
    for (long& n : numbers) {
        std::size_t digits = 0;
        while (pos + digits < kernelRelease.size() &&
               std::isdigit(static_cast<unsigned char>(kernelRelease[pos + digits])) && digits < 9)
            ++digits;
        if (digits == 0)
            break;
        n = std::stol(std::string(kernelRelease.substr(pos, digits)));
        pos += digits;
        if (pos >= kernelRelease.size() || kernelRelease[pos] != '.')
            break;
        ++pos;
    }

    return name + " (Version " + std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) +
           ", Build " + std::to_string(numbers[2]) + ", " +
           (is64BitMachine(machine) ? "64-bit Edition" : "32-bit Edition") + ")";
}

std::string userLocaleName(std::string_view lcAll, std::string_view lcMessages,
                           std::string_view lang, std::string_view language) {
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty, "C" or "POSIX" result is
    // returned at once, without looking at LANGUAGE.
    std::string_view name = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (name.empty() || name == "C" || name == "POSIX")
        return std::string(name);
    // Only LANGUAGE's first entry counts, and only when it names a country: a bare language
    // would leave the code without one.
    const std::string_view first = language.substr(0, language.find(':'));
    const std::optional<LocaleParts> preferred = localeParts(first);
    const std::optional<LocaleParts> current = localeParts(name);
    // LANG=de_DE.UTF-8 with LANGUAGE=fr_CH:de gives "fr_CH"; with LANGUAGE=de_DE or LANGUAGE=fr it
    // stays "de_DE.UTF-8". An unparsable current name gives way to any preferred one that has a
    // country.
    if (preferred && !preferred->territory.empty() &&
        (!current || preferred->language != current->language ||
         preferred->territory != current->territory))
        return std::string(first);
    return std::string(name);
}

// "pt_BR.UTF-8" gives "pt-BR", "iw_IL" gives "he-IL", "es_419" gives "es-419"; "de", or a name
// that does not parse, gives "xx".
std::string localeCodeForName(const std::string& localeName) {
    const std::optional<LocaleParts> parts = localeParts(localeName);
    if (!parts || parts->territory.empty())
        return "xx";
    return parts->language + "-" + parts->territory;
}

// The application key is checked first, so a bad one throws even when the file is missing. A file
// that cannot be opened, or is empty or "uninitialized", gives an empty string; a read error
// throws osError's SystemError, and text that is not 32 hex digits throws runtime_error.
std::string machineGuidFromFile(const std::string& machineIdFile, std::string_view appKeyHex) {
    std::array<unsigned char, 16> appKey{};
    if (!parseId128(appKeyHex, appKey))
        throw std::invalid_argument("the application key must be 32 hexadecimal digits");

    const int fd = ::open(machineIdFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[128];
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw platform::osError(error);
        }
        if (n == 0 || (size += static_cast<std::size_t>(n)) == sizeof buffer)
            break;
    }
    ::close(fd);

    const std::string_view text = trim(std::string_view(buffer, size));
    // systemd writes "uninitialized" until the first boot has finished.
    if (text.empty() || text == "uninitialized")
        return {};
    std::array<unsigned char, 16> machineId{};
    if (!parseId128(text, machineId))
        throw std::runtime_error(machineIdFile + " does not hold a machine id");

    // Keyed with the machine id over the application key, as systemd derives its ids.
    const auto asText = [](const auto& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    sha256::Digest mac = sha256::hmac(asText(machineId), asText(appKey));

    // The same shape as systemd's application-specific ids: a version-4, variant-1 GUID.
    mac[6] = static_cast<std::uint8_t>((mac[6] & 0x0F) | 0x40);
    mac[8] = static_cast<std::uint8_t>((mac[8] & 0x3F) | 0x80);
    // Only the first 16 of the 32 MAC bytes are used, as lowercase hex in groups of 8, 4, 4, 4 and
    // 12 digits; hex holds two digits and the terminating zero.
    std::string guid;
    char hex[3];
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            guid += '-';
        std::snprintf(hex, sizeof hex, "%02x", mac[i]);
        guid += hex;
    }
    return guid;
}

} // namespace systemfacts
