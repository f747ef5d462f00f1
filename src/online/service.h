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

// The maker's host, with an optional port: VOLUMETTA_SERVICE_HOST when it is set and not
// empty (tests and the demo run point the program at a local service that way), else the
// host fixed at build time. Read once; throws platform::HttpError naming the variable when
// it holds more than a host and port.
const std::string& serviceHost();
// The host of `overrideHost` when it is not empty, else `builtInHost`; the rule of
// serviceHost() on given texts.
std::string serviceHostFrom(const std::string& overrideHost, const std::string& builtInHost);

// Host and path without a scheme; the caller puts "https://" or "http://" in front.
std::string checkServiceAddress();    // serviceHost() + "/php/check2.php"
std::string feedbackServiceAddress(); // serviceHost() + "/php/feedback.php"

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

// The two-attempt pattern: "https://" + address, and "http://" + address when that throws.
// Throws the plain attempt's failure, its message naming both.
std::string postFormWithFallback(const std::string& address, const std::vector<std::string>& form,
                                 int timeoutMs, const platform::HttpClient& http);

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
