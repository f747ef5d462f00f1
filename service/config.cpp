/*
 * Parses the service's "key = value" configuration into a Config. parseConfig first gathers every
 * line into a map, refusing unknown or repeated keys and values with control characters, each
 * error naming its line. It then checks each key's value and the rules between keys. loadConfig
 * reads the file, takes relative paths from the file's folder and puts the path in front of every
 * error. parseListenAddress and the helpers publicBase and byteSize do the checks for single keys.
 */
#include "config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace service {
namespace {

// isspace also removes a trailing CR, so a file with CRLF line ends parses like one with LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string resolve(const std::string& path, const std::string& folder) {
    // Absolute and empty paths stay as they are; "db/checks.sqlite" with folder "/srv/service"
    // becomes "/srv/service/db/checks.sqlite".
    if (path.empty() || path.front() == '/' || folder.empty())
        return path;
    return folder + "/" + path;
}

// Values end up inside one tagged answer line or an HTML page, so none may break a line.
bool hasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// "https://host[:port]": a scheme and a plain host, nothing that could carry a path, a query
// or a second line into an answer. A final "/" is dropped.
std::string publicBase(std::map<std::string, std::string>& values, const char* key,
                       std::string_view scheme) {
    // operator[] adds an empty entry for an absent key, which reads as "not set".
    std::string base = values[key];
    if (base.empty())
        return base;
    if (base.back() == '/')
        base.pop_back();
    // min keeps substr in range for text shorter than the scheme; such text then fails
    // starts_with.
    const std::string_view host =
        std::string_view(base).substr(std::min(base.size(), scheme.size()));
    if (!base.starts_with(scheme) || host.empty() ||
        !std::all_of(host.begin(), host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        }))
        throw ConfigError(std::string(key) + ": \"" + values[key] + "\" is not " +
                          std::string(scheme) + "host or " + std::string(scheme) + "host:port");
    return base;
}

// A whole number of bytes, or of KiB, MiB or GiB with a "K", "M" or "G" after it.
std::int64_t byteSize(const char* key, const std::string& text) {
    std::int64_t value = 0;
    // from_chars stops at the first character that is not a digit, and what remains must be empty
    // or exactly one unit letter.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    const int shift = unit.empty()  ? 0
                      : unit == "K" ? 10
                      : unit == "M" ? 20
                      : unit == "G" ? 30
                                    : -1;
    // The bound keeps the result at most 2^50 bytes, so the shift cannot overflow: "2G" is 2, no
    // more than 2^20, and gives 2 << 30 = 2147483648; "64K" gives 65536; "0" and "-5" fail on
    // value <= 0.
    if (error != std::errc() || value <= 0 || shift < 0 ||
        value > (std::int64_t{1} << (50 - shift)))
        throw ConfigError(std::string(key) + ": \"" + text +
                          "\" is not a size such as 1048576, 64K, 512M or 2G");
    return value << shift;
}

} // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
    ListenAddress a;
    std::string_view rest;
    // Bracketed form: "[::1]:8443" gives host "::1" and rest ":8443"; "[]" is refused.
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        a.host = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        a.host = std::string(text.substr(0, colon));
        if (a.host.find(':') != std::string::npos)
            return std::nullopt; // an IPv6 address needs its brackets
        rest = text.substr(colon);
    }
    // rest must be a colon followed by at least one character; ":" alone or "]x80" fails here.
    if (rest.size() < 2 || rest.front() != ':')
        return std::nullopt;
    rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), a.port);
    // The number must fill the whole rest, so "80x" is refused; port 0 passes.
    if (error != std::errc() || end != rest.data() + rest.size() || a.port < 0 || a.port > 65535)
        return std::nullopt;
    // Only letters, digits, '.', '-' and ':' may appear in the host; the unbracketed form has
    // already refused ':'.
    if (!std::all_of(a.host.begin(), a.host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c == ':';
        }))
        return std::nullopt;
    return a;
}

Config parseConfig(std::string_view text, const std::string& folder) {
    std::map<std::string, std::string> values;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // Blank and comment lines are counted too, so an error names the line as it stands in the
        // file.
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line needs no newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto where = "line " + std::to_string(lineNumber) + ": ";
        // The first "=" splits, so a value may itself hold "=".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            throw ConfigError(where + "expected \"key = value\"");
        const std::string key(trim(line.substr(0, eq)));
        const std::string value(trim(line.substr(eq + 1)));
        static const char* const kKeys[] = {
            "https_listen",   "http_listen",       "certificate",       "private_key",
            "database",       "released",          "published_version", "download_url",
            "screenshots",    "public_https_base", "public_http_base",  "trust_front_server",
            "database_limit", "feedback_per_hour"};
        // The key list is closed, so a misspelled key is reported instead of having no effect.
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            throw ConfigError(where + "unknown key \"" + key + "\"");
        if (hasControl(value))
            throw ConfigError(where + "the value of \"" + key + "\" holds a control character");
        // emplace keeps the first value, and the second occurrence of a key is reported.
        if (!values.emplace(key, value).second)
            throw ConfigError(where + "\"" + key + "\" is given twice");
    }

    Config c;
    // An absent or empty listen key turns that listener off; at least one of the two must be
    // given.
    const auto listen = [&](const char* key) -> std::optional<ListenAddress> {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            return std::nullopt;
        auto address = parseListenAddress(it->second);
        if (!address)
            throw ConfigError(std::string(key) + ": \"" + it->second +
                              "\" is not host:port or [address]:port");
        return address;
    };
    c.https = listen("https_listen");
    c.http = listen("http_listen");
    if (!c.https && !c.http)
        throw ConfigError("neither https_listen nor http_listen is given");

    // Absent and empty count alike as missing.
    const auto required = [&](const char* key) {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            throw ConfigError(std::string("\"") + key + "\" is required");
        return it->second;
    };
    c.publishedVersion = required("published_version");
    c.downloadUrl = required("download_url");
    c.database = resolve(required("database"), folder);
    c.released = values.count("released") ? values["released"] : "";
    // Empty optional paths stay empty through resolve, which here means the thing is not set.
    c.screenshots = resolve(values["screenshots"], folder);
    c.certificate = resolve(values["certificate"], folder);
    c.privateKey = resolve(values["private_key"], folder);
    c.publicHttpsBase = publicBase(values, "public_https_base", "https://");
    c.publicHttpBase = publicBase(values, "public_http_base", "http://");
    // Only "yes", "no" and empty are accepted; "no" and empty leave the default false.
    if (const std::string& trust = values["trust_front_server"]; trust == "yes")
        c.trustFrontServer = true;
    else if (!trust.empty() && trust != "no")
        throw ConfigError("trust_front_server: \"" + trust + "\" is neither yes nor no");
    // Behind a front server the answers build addresses from the public bases alone, so at least
    // one must be set.
    if (c.trustFrontServer && c.publicHttpsBase.empty() && c.publicHttpBase.empty())
        throw ConfigError("behind a front server, public_https_base or public_http_base is "
                          "required: the listen addresses are not where clients reach us");
    if (const std::string& limit = values["database_limit"]; !limit.empty())
        c.databaseLimitBytes = byteSize("database_limit", limit);
    // The whole text must be the number; 0 passes, while negative numbers and other text are
    // refused.
    if (const std::string& perHour = values["feedback_per_hour"]; !perHour.empty()) {
        const auto [end, error] =
            std::from_chars(perHour.data(), perHour.data() + perHour.size(), c.feedbackPerHour);
        if (error != std::errc() || end != perHour.data() + perHour.size() || c.feedbackPerHour < 0)
            throw ConfigError("feedback_per_hour: \"" + perHour + "\" is not a whole number");
    }
    // Certificate and key must be given together; HTTPS needs them, and they may also be given
    // without an HTTPS listener.
    if (c.certificate.empty() != c.privateKey.empty())
        throw ConfigError("\"certificate\" and \"private_key\" are given together or not at all");
    if (c.https && c.certificate.empty())
        throw ConfigError("https_listen needs \"certificate\" and \"private_key\"");
    return c;
}

Config loadConfig(const std::string& path) {
    // The file is read byte for byte; trim later removes the CR of a CRLF line end.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ConfigError("cannot read the configuration file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    const auto slash = path.find_last_of('/');
    // "service.conf" gives "."; "/srv/service/service.conf" gives "/srv/service"; a file directly
    // under "/" gives an empty folder, which is passed as "/".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    try {
        return parseConfig(text.str(), folder.empty() ? "/" : folder);
    } catch (const ConfigError& e) {
        throw ConfigError(path + ": " + e.what());
    }
}

} // namespace service
