#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace service {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ListenAddress {
    std::string host; // as bound: "127.0.0.1", "::1", "localhost"
    int port = 0;     // 0 takes any free port
};

struct Config {
    std::optional<ListenAddress> https;
    std::optional<ListenAddress> http;
    // The certificate (with its chain) and key of the HTTPS listener, both PEM files;
    // required with it. Where the front server takes TLS, the application has no HTTPS
    // listener of its own.
    std::string certificate;
    std::string privateKey;
    std::string publishedVersion;
    // A path ("/download/volumetta/") is answered after the public base of the scheme the
    // request came in on; anything else is answered as it stands.
    std::string downloadUrl;
    // Where clients reach us, as "https://host[:port]" and "http://host[:port]"; empty takes
    // the listen address of that scheme. Addresses in answers are built from these alone.
    std::string publicHttpsBase;
    std::string publicHttpBase;
    // Requests come only through our front server, which sets X-Real-IP (the client's
    // address) and X-Forwarded-Proto (the scheme the client used); without it both are
    // ignored and the connection's own address and listener count.
    bool trustFrontServer = false;
    // The database's pages stop growing at this size; checks are then answered unrecorded.
    std::int64_t databaseLimitBytes = std::int64_t{1} << 30;
    // Feedbacks taken from one client address within an hour.
    int feedbackPerHour = 10;
    std::string released; // the date of the published version, free text
    std::string database;
    // The folder whose pictures are served under /volumetta/screenshots/ (the ones the
    // program's AppStream metadata names); empty serves none.
    std::string screenshots;
};

// The configuration text: "key = value" lines, "#" comments, blank lines. Relative paths are
// taken from `folder`. Throws ConfigError naming the line for an unknown key, a repeated key,
// a malformed value or a missing required key.
Config parseConfig(std::string_view text, const std::string& folder);

// The configuration file at `path`; throws ConfigError when it cannot be read or is invalid.
Config loadConfig(const std::string& path);

// "host:port" or "[v6]:port", as the listen keys take them.
std::optional<ListenAddress> parseListenAddress(std::string_view text);

} // namespace service
