/*
 * Decides where the service lives and posts form data to it. The HTTPS host is a compile-time
 * default unless an environment variable overrides it. The plain HTTP host comes from its own
 * override or is the HTTPS host without its port; both are computed once and cached. encodeForm
 * percent-encodes name=value lines into one body. postForm sends that body and rejects any status
 * outside 2xx, and postFormWithFallback tries HTTPS first and plain HTTP only after an unreachable
 * host. tagValue and splitLines read the line-based answers.
 */
#include "online/service.h"

#include "platform/httpclient.h"
#include "platform/systeminfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#ifndef VOLUMETTA_SERVICE_HOST
#error "VOLUMETTA_SERVICE_HOST must name the maker's host"
#endif

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void percentEncode(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Letters, digits and * - . _ pass through, space becomes '+', and every other byte
        // becomes %XX in uppercase hex, so UTF-8 is encoded byte by byte; "a b&é" gives
        // "a+b%26%C3%A9".
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

// A host name, an IPv4 address or a bracketed IPv6 address, then an optional port.
bool isHostAndPort(const std::string& s) {
    std::size_t hostEnd = 0;
    // "[::1]:8443" takes the bracket branch and "example.org:80" the name branch; "[]" fails, as
    // does anything after the host other than a port.
    if (!s.empty() && s.front() == '[') {
        hostEnd = s.find(']');
        if (hostEnd == std::string::npos || hostEnd == 1)
            return false;
        for (std::size_t i = 1; i < hostEnd; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i])) && s[i] != ':' && s[i] != '.')
                return false;
        ++hostEnd;
    } else {
        // Host characters are letters, digits, '-' and '.'; nothing more about their arrangement
        // is tested.
        while (hostEnd < s.size() && (std::isalnum(static_cast<unsigned char>(s[hostEnd])) ||
                                      s[hostEnd] == '-' || s[hostEnd] == '.'))
            ++hostEnd;
        if (hostEnd == 0)
            return false;
    }
    if (hostEnd == s.size())
        return true;
    // The port must be ':' followed by one to five characters, all digits; its numeric value is
    // not tested.
    if (s[hostEnd] != ':' || hostEnd + 1 == s.size() || s.size() - hostEnd - 1 > 5)
        return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(hostEnd) + 1, s.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

std::string serviceHostFrom(const std::string& overrideHost, const std::string& builtInHost) {
    // An empty override means the built-in host; a malformed one throws HttpError instead of being
    // used.
    if (overrideHost.empty())
        return builtInHost;
    if (!isHostAndPort(overrideHost))
        throw platform::HttpError("VOLUMETTA_SERVICE_HOST must be a host with an optional port, "
                                  "not \"" +
                                  overrideHost + "\"");
    return overrideHost;
}

std::string serviceHttpHostFrom(const std::string& overrideHost, const std::string& httpsHost) {
    if (!overrideHost.empty()) {
        if (!isHostAndPort(overrideHost))
            throw platform::HttpError("VOLUMETTA_SERVICE_HTTP_HOST must be a host with an "
                                      "optional port, not \"" +
                                      overrideHost + "\"");
        return overrideHost;
    }
    // The HTTPS host's port is HTTPS's own; plain HTTP takes its scheme's default there.
    const std::size_t hostEnd =
        httpsHost.starts_with('[') ? httpsHost.find(']') + 1 : httpsHost.find(':');
    return httpsHost.substr(0, hostEnd);
}

const std::string& serviceHost() {
    // Read on the first call and cached. If the override throws, the static stays uninitialised,
    // so every later call reads and throws again.
    static const std::string host = [] {
        const char* env = std::getenv("VOLUMETTA_SERVICE_HOST");
        return serviceHostFrom(env ? env : "", VOLUMETTA_SERVICE_HOST);
    }();
    return host;
}

const std::string& serviceHttpHost() {
    static const std::string host = [] {
        const char* env = std::getenv("VOLUMETTA_SERVICE_HTTP_HOST");
        // Built on serviceHost(), so an invalid HTTPS override throws here too.
        return serviceHttpHostFrom(env ? env : "", serviceHost());
    }();
    return host;
}

ServiceAddress checkServiceAddress() {
    return {serviceHost() + kCheckPath, serviceHttpHost() + kCheckPath};
}

ServiceAddress feedbackServiceAddress() {
    return {serviceHost() + kFeedbackPath, serviceHttpHost() + kFeedbackPath};
}

std::string encodeForm(const std::vector<std::string>& form) {
    std::string body;
    for (const std::string& line : form) {
        if (!body.empty())
            body += '&';
        const auto eq = line.find('=');
        // Only the first '=' splits, so later ones are encoded as %3D; a line without '=' gets an
        // empty value, "cmd" becoming "cmd=".
        percentEncode(body, line.substr(0, eq));
        body += '=';
        if (eq != std::string::npos)
            percentEncode(body, line.substr(eq + 1));
    }
    return body;
}

std::string postForm(const std::string& url, const std::vector<std::string>& form, int timeoutMs,
                     const platform::HttpClient& http) {
    platform::HttpPost request;
    // The scheme is matched case-insensitively to choose TLS; the charset and the Connection:
    // close header are added only to the TLS request.
    request.tls = lower(url).starts_with("https://");
    request.url = url;
    request.body = encodeForm(form);
    request.connectTimeoutMs = timeoutMs;
    request.responseTimeoutMs = timeoutMs;
    if (request.tls) {
        request.contentType = "application/x-www-form-urlencoded; charset=UTF-8";
        request.headers.emplace_back("Connection", "close");
    } else {
        request.contentType = "application/x-www-form-urlencoded";
    }

    const platform::HttpAnswer answer = http.post(request);
    // An error page is never an answer of the service.
    if (answer.status < 200 || answer.status > 299)
        throw platform::HttpError("The service at " + url + " answered with HTTP status " +
                                  std::to_string(answer.status) + ".");
    // Only the body is returned once the status has passed.
    return answer.text;
}

std::string postFormWithFallback(const ServiceAddress& address,
                                 const std::vector<std::string>& form, int timeoutMs,
                                 const platform::HttpClient& http, bool* overPlainHttp) {
    if (overPlainHttp)
        *overPlainHttp = false;
    try {
        return postForm("https://" + address.https, form, timeoutMs, http);
    } catch (const platform::HttpError& https) {
        // Only a host that could not be reached at all is asked again in clear. After a
        // failed handshake or certificate someone may stand in between, who must not get
        // the request in clear nor give the answer.
        if (!https.unreachable() || address.plain.empty())
            throw;
        try {
            std::string answer = postForm("http://" + address.plain, form, timeoutMs, http);
            // Set only after the plain attempt has returned an accepted answer.
            if (overPlainHttp)
                *overPlainHttp = true;
            return answer;
        } catch (const std::exception& plain) {
            // When both attempts fail, one HttpError carries both messages, HTTPS first, separated
            // by a line break.
            throw platform::HttpError(std::string(https.what()) + "\n" + plain.what());
        }
    }
}

std::string tagValue(const std::string& line, const std::string& tag) {
    if (line.empty() || tag.empty())
        return {};
    // The tag is lowercased but the line is not, so tag "Ver" reads "<ver>1.2</ver>" as "1.2" yet
    // gives empty for "<VER>1.2</VER>"; an empty line or tag, or a line too short for both tags,
    // also gives empty.
    const std::string open = "<" + lower(tag) + ">";
    const std::string close = "</" + lower(tag) + ">";
    if (line.size() < open.size() + close.size() || !line.starts_with(open) ||
        !line.ends_with(close))
        return {};
    return line.substr(open.size(), line.size() - open.size() - close.size());
}

std::vector<std::string> splitLines(const std::string& text) {
    // CR LF, a lone CR and a lone LF each end a line; empty lines between breaks are kept and a
    // final break adds none, so "a\r\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> identityFields(const std::string& appCaption,
                                        const std::string& appVersion,
                                        const std::string& machineGuid,
                                        const platform::SystemInfo& system) {
    // Fields in a fixed order (program name, version, OS description, locale code and machine id),
    // as name=value lines ready for encodeForm.
    return {
        "appname=" + appCaption,        "version=" + appVersion, "os=" + system.osDescription(),
        "local=" + system.localeCode(), "guid=" + machineGuid,
    };
}
