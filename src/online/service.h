#pragma once

#include <string>
#include <vector>

namespace platform {
class HttpClient;
class SystemInfo;
} // namespace platform

// The requests to the maker's web service that the update check and the feedback share.
// Free functions without state; any thread may call them.

// The update check's and the feedback's time-outs.
inline constexpr int kCheckTimeoutMs = 10000;
inline constexpr int kFeedbackTimeoutMs = 3000;

// The maker's host for HTTPS, with an optional port: VOLUMETTA_SERVICE_HOST when it is set
// and not empty (tests and the demo run point the program at a local service that way),
// else the host fixed at build time. Read once; throws platform::HttpError naming the
// variable when it holds more than a host and port.
const std::string& serviceHost();
// The host of `overrideHost` when it is not empty, else `builtInHost`; the rule of
// serviceHost() on given texts.
std::string serviceHostFrom(const std::string& overrideHost, const std::string& builtInHost);

// The maker's host for plain HTTP (the web pages the program links to, and the fall-back of
// its requests): VOLUMETTA_SERVICE_HTTP_HOST when it is set and not empty, else the HTTPS
// host without its port, each scheme having a port of its own. Read once; throws as
// serviceHost() does.
const std::string& serviceHttpHost();
// The rule of serviceHttpHost() on given texts.
std::string serviceHttpHostFrom(const std::string& overrideHost, const std::string& httpsHost);

// Where one request of the service goes: host and path without a scheme, for HTTPS and for
// its plain-HTTP fall-back (empty: none).
struct ServiceAddress {
    std::string https;
    std::string plain;
    bool operator==(const ServiceAddress&) const = default;
};
inline constexpr char kCheckPath[] = "/php/check2.php";
inline constexpr char kFeedbackPath[] = "/php/feedback.php";
ServiceAddress checkServiceAddress();
ServiceAddress feedbackServiceAddress();

// The form as a request body: each line split at its first "=" (a line without one is a name
// with an empty value), name and value percent-encoded from their UTF-8 bytes with "+" for a
// space, the pairs joined by "&" in the form's order.
std::string encodeForm(const std::vector<std::string>& form);

// Posts `form` (lines "name=value") to `URL` and returns the answer text. "https://" in any
// letter case takes the TLS client, anything else the plain one. Each attempt is bounded by
// twice `timeoutMs` (connecting, then answering). Throws platform::HttpError, a
// std::runtime_error, with a message on any failure, an HTTP status other than 2xx included;
// never returns a partial answer.
std::string postForm(const std::string& url, const std::vector<std::string>& form, int timeoutMs,
                     const platform::HttpClient& http);

// The two-attempt pattern: "https://" + address.https, and "http://" + address.plain only
// when the HTTPS host could not be reached at all (platform::HttpError::unreachable) and
// there is a plain address. Any other HTTPS failure (handshake, certificate, an error
// status) is thrown as it is; a failing plain attempt throws its failure, its message
// naming both. `overPlainHttp`, when given, tells whether the answer came in clear.
std::string postFormWithFallback(const ServiceAddress& address,
                                 const std::vector<std::string>& form, int timeoutMs,
                                 const platform::HttpClient& http, bool* overPlainHttp = nullptr);

// The value of a line "<tag>value</tag>" (tag lower-cased first; the line is taken as it
// stands, neither trimmed nor lower-cased); empty when the line is not one.
std::string tagValue(const std::string& line, const std::string& tag);

// The lines of an answer, split at CR LF, LF or CR. A line break at the end starts no further
// line, so "OK\r\n" is one line and the empty text none.
std::vector<std::string> splitLines(const std::string& text);

// The identity fields in their wire order: "appname=", "version=", "os=", "local=", "guid=".
// The machine id is passed in because the update check reads it first, on its own terms.
std::vector<std::string> identityFields(const std::string& appCaption,
                                        const std::string& appVersion,
                                        const std::string& machineGuid,
                                        const platform::SystemInfo& system);
