#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Every failure of a request: name resolution, connection, time-out, TLS, protocol, an
// answer too large or in an unknown character set.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // The host was not reached at all: its name did not resolve, or no connection was made
    // (refused, unreachable, or none within the connect time-out). Nothing of the request
    // was sent. A failure after connecting (TLS, certificate, the answer) is not this.
    struct Unreachable {};
    HttpError(Unreachable, const std::string& what)
        : std::runtime_error(what), unreachable_(true) {}
    bool unreachable() const { return unreachable_; }

private:
    bool unreachable_ = false;
};

struct HttpPost {
    // The TLS-capable client, which speaks only HTTPS; otherwise the plain client, which
    // speaks only HTTP.
    bool tls = false;
    std::string url;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Both positive. One attempt never takes longer than their sum.
    int connectTimeoutMs = 0;
    int responseTimeoutMs = 0;
};

struct HttpAnswer {
    int status = 0;
    // The body decoded by the character set the answer declares (UTF-8 when it declares
    // none), as UTF-8.
    std::string text;
};

// Answers larger than this are failures, whatever they declare.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1024} * 1024;

// Form posts over HTTP and HTTPS. Each post uses a client of its own, so calls from several
// threads never share anything. Certificates are always checked.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Throws HttpError on any failure; an HTTP error status is an answer, not a failure.
    virtual HttpAnswer post(const HttpPost& request) const = 0;

    // Gives up every post in flight and every later one: they fail at once, and nothing they
    // started goes on running. For the end of the program, when no answer is awaited any
    // more. Any thread may call it.
    virtual void abandonRequests() const {}
};

// The program's client. It trusts the system's certificate authorities, or only those in
// the file named by VOLUMETTA_CA_FILE when that is set (the local service's own
// certificate in tests and the demo run).
const HttpClient& httpClient();

// A client that trusts only the certificate authorities in `caFile`; the system's when it is
// empty.
std::unique_ptr<HttpClient> createHttpClient(const std::string& caFile);

} // namespace platform
