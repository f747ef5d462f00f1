#include "platform/httpclient.h"

#include "platform/win32/systemtext.h"
#include "platform/win32/trust.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <windows.h>
#include <winhttp.h>

namespace platform {
namespace {

class Handle {
public:
    explicit Handle(HINTERNET h = nullptr) : h_(h) {}
    ~Handle() {
        if (h_)
            WinHttpCloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET get() const { return h_; }
    // Gives the handle up without closing it: someone else has.
    void release() { h_ = nullptr; }

private:
    HINTERNET h_;
};

// WinHTTP gives every step of a post its full time-out, so a server that trickles could keep
// a post alive for minutes. This closes the request's handle at the attempt's deadline,
// which ends whatever call waits on it; the post then fails.
class Deadline {
public:
    Deadline(Handle& request, std::chrono::milliseconds limit) : request_(request) {
        watcher_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            if (!doneChanged_.wait_for(lock, limit, [this] { return done_; })) {
                passed_ = true;
                WinHttpCloseHandle(request_.get());
            }
        });
    }
    ~Deadline() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        doneChanged_.notify_all();
        watcher_.join();
        if (passed_)
            request_.release();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool passed() {
        const std::lock_guard lock(mutex_);
        return passed_;
    }

private:
    Handle& request_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    bool passed_ = false;
    std::thread watcher_;
};

std::string lastErrorText() {
    const DWORD code = GetLastError();
    const std::string message = systemText(code, GetModuleHandleW(L"winhttp.dll"));
    return message.empty() ? "error " + std::to_string(code) : message;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The "charset" parameter of a Content-Type value, lower-cased, without quotes.
std::string charsetOf(const std::string& contentType) {
    const std::string text = lower(contentType);
    const auto at = text.find("charset=");
    if (at == std::string::npos)
        return {};
    std::string value = text.substr(at + 8);
    value = value.substr(0, value.find(';'));
    value.erase(std::remove_if(value.begin(), value.end(),
                               [](char c) { return c == '"' || c == '\'' || c == ' '; }),
                value.end());
    return value;
}

// The code page of a character set name; 0 when the system's code pages have none for it.
UINT codePageOf(const std::string& charset) {
    const struct {
        const char* name;
        UINT codePage;
    } known[] = {
        {"", CP_UTF8},       {"utf-8", CP_UTF8},     {"utf8", CP_UTF8},
        {"us-ascii", 20127}, {"ascii", 20127},       {"iso-8859-1", 28591},
        {"latin1", 28591},   {"iso-8859-15", 28605}, {"windows-1252", 1252},
        {"cp1252", 1252},    {"windows-1250", 1250}, {"windows-1251", 1251},
        {"koi8-r", 20866},   {"iso-8859-2", 28592},  {"shift_jis", 932},
        {"euc-jp", 20932},   {"gb2312", 936},        {"big5", 950},
    };
    for (const auto& k : known)
        if (charset == k.name)
            return k.codePage;
    return 0;
}

std::wstring queryHeader(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    value.resize(size / sizeof(wchar_t));
    return value;
}

// The system's WinHTTP for both schemes; a session, connection and request of their own for
// every post. Certificates are checked against the system's store, or against only the
// authorities of a file when the client was made with one.
class WinHttpClient final : public HttpClient {
public:
    explicit WinHttpClient(std::shared_ptr<const trust::Authorities> authorities = nullptr)
        : authorities_(std::move(authorities)) {}

    HttpAnswer post(const HttpPost& request) const override {
        if (request.connectTimeoutMs <= 0 || request.responseTimeoutMs <= 0)
            throw HttpError("the time-outs of a request must be positive");
        const auto limit = std::chrono::milliseconds(request.connectTimeoutMs) +
                           std::chrono::milliseconds(request.responseTimeoutMs);
        // The attempt runs on a thread of its own with copies of all it uses. Its deadline
        // closes its request at `limit`, which ends any WinHTTP call waiting on it; where that
        // is not so (Wine), the caller stops waiting a moment later and the attempt ends on
        // its own whenever its server lets it.
        auto attempt = std::make_shared<std::packaged_task<HttpAnswer()>>(
            [authorities = authorities_, request] { return post(authorities.get(), request); });
        std::future<HttpAnswer> answer = attempt->get_future();
        try {
            std::thread([attempt] { (*attempt)(); }).detach();
        } catch (const std::system_error&) {
            throw HttpError("The request to " + request.url + " could not be started.");
        }
        if (answer.wait_for(limit + kCallerGrace) != std::future_status::ready)
            throw HttpError("The request to " + request.url + " failed: no answer within " +
                            std::to_string(limit.count()) + " ms.");
        return answer.get();
    }

private:
    // How long past the deadline the caller waits for the attempt to say it gave up.
    static constexpr std::chrono::milliseconds kCallerGrace{500};

    static HttpAnswer post(const trust::Authorities* authorities, const HttpPost& request) {
        const std::wstring url = wide::fromUtf8(request.url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        parts.dwSchemeLength = static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
            throw HttpError("The address " + request.url + " cannot be used: " + lastErrorText());
        // Each client speaks only its own protocol, so a URL never silently changes clients.
        if ((parts.nScheme == INTERNET_SCHEME_HTTPS) != request.tls)
            throw HttpError("The address " + request.url + " is not for the " +
                            (request.tls ? "HTTPS" : "plain HTTP") + " client.");
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty())
            path = L"/";

        // No proxy: the service is asked directly, as the program always did.
        const Handle session(WinHttpOpen(L"Volumetta", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                         WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        if (!session.get())
            throw HttpError("the HTTP client could not be made: " + lastErrorText());
        const int connect = request.connectTimeoutMs;
        const int response = request.responseTimeoutMs;
        if (!WinHttpSetTimeouts(session.get(), connect, connect, response, response))
            throw HttpError("the HTTP client refused the time-outs: " + lastErrorText());
        const Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
        if (!connection.get())
            throw failure(request);
        Handle r(WinHttpOpenRequest(connection.get(), L"POST", path.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    request.tls ? WINHTTP_FLAG_SECURE : 0));
        if (!r.get())
            throw failure(request);
        // Set on the request too: not every WinHTTP carries the session's time-outs over.
        WinHttpSetTimeouts(r.get(), connect, connect, response, response);
        // Waiting for the answer's headers has a limit of its own (90 s unless set), apart
        // from the receive time-out above, which only bounds each read.
        DWORD responseLimit = static_cast<DWORD>(response);
        if (!WinHttpSetOption(r.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseLimit,
                              sizeof responseLimit))
            throw HttpError("the HTTP client refused the time-outs: " + lastErrorText());
        // The whole attempt never takes longer than the connect and the response time-out
        // together.
        Deadline deadline(r,
                          std::chrono::milliseconds(connect) + std::chrono::milliseconds(response));
        try {
            return send(authorities, r, host, request);
        } catch (const HttpError&) {
            if (deadline.passed())
                throw HttpError("The request to " + request.url + " failed: no answer within " +
                                std::to_string(connect + response) + " ms.");
            throw;
        }
    }

    // The post on an opened request, from its options to the decoded answer.
    static HttpAnswer send(const trust::Authorities* authorities, Handle& r,
                           const std::wstring& host, const HttpPost& request) {
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(r.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
        const bool ownAuthorities = request.tls && authorities;
        if (ownAuthorities) {
            // WinHTTP would refuse an authority outside the system's store; the chain and
            // the name are checked below instead, against the file's authorities only.
            DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
            if (!WinHttpSetOption(r.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags))
                throw failure(request);
        }

        std::string headers;
        for (const auto& [name, value] : request.headers)
            headers += name + ": " + value + "\r\n";
        headers += "Content-Type: " + request.contentType + "\r\n";
        const std::wstring headerText = wide::fromUtf8(headers);
        // The headers first (this connects and shakes hands), the form only once the server
        // is known to be the one it claims to be.
        const auto bodySize = static_cast<DWORD>(request.body.size());
        if (!WinHttpSendRequest(r.get(), headerText.c_str(), static_cast<DWORD>(-1),
                                WINHTTP_NO_REQUEST_DATA, 0, bodySize, 0))
            throw failure(request, true);
        if (ownAuthorities)
            checkServer(*authorities, r.get(), host, request);
        DWORD sent = 0;
        while (sent < bodySize) {
            DWORD written = 0;
            if (!WinHttpWriteData(r.get(), request.body.data() + sent, bodySize - sent, &written) ||
                written == 0)
                throw failure(request);
            sent += written;
        }
        if (!WinHttpReceiveResponse(r.get(), nullptr))
            throw failure(request);

        DWORD status = 0;
        DWORD statusSize = sizeof status;
        WinHttpQueryHeaders(r.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                            WINHTTP_NO_HEADER_INDEX);
        const std::string contentType =
            wide::toUtf8(queryHeader(r.get(), WINHTTP_QUERY_CONTENT_TYPE));

        std::string body;
        for (;;) {
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(r.get(), &available))
                throw failure(request);
            if (available == 0)
                break;
            if (body.size() + available > kMaxAnswerBytes)
                throw HttpError("The answer from " + request.url + " is larger than " +
                                std::to_string(kMaxAnswerBytes / 1024) + " KiB.");
            const std::size_t at = body.size();
            body.resize(at + available);
            DWORD read = 0;
            if (!WinHttpReadData(r.get(), body.data() + at, available, &read))
                throw failure(request);
            body.resize(at + read);
        }

        HttpAnswer answer;
        answer.status = static_cast<int>(status);
        const std::string charset = charsetOf(contentType);
        const UINT codePage = codePageOf(charset);
        if (codePage == 0)
            throw HttpError("The answer from " + request.url +
                            " cannot be read: unknown character set " + charset + ".");
        // Through UTF-16 and back, so that invalid bytes become U+FFFD.
        answer.text = wide::toUtf8(decode(body, codePage));
        return answer;
    }

    static void checkServer(const trust::Authorities& authorities, HINTERNET r,
                            const std::wstring& host, const HttpPost& request) {
        PCCERT_CONTEXT certificate = nullptr;
        DWORD size = sizeof certificate;
        if (!WinHttpQueryOption(r, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) ||
            !certificate)
            throw failure(request);
        const std::string problem = authorities.check(certificate, host);
        CertFreeCertificateContext(certificate);
        if (!problem.empty())
            throw HttpError("The request to " + request.url + " failed: " + problem + ".");
    }

    static std::wstring decode(const std::string& bytes, UINT codePage) {
        if (bytes.empty())
            return {};
        const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          nullptr, 0);
        std::wstring text(static_cast<std::size_t>(std::max(n, 0)), L'\0');
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            n);
        return text;
    }
    // `connecting`: the call that failed is the one that reaches the host, so a name that
    // does not resolve, a refused connection or a time-out there means it was not reached.
    static HttpError failure(const HttpPost& request, bool connecting = false) {
        const DWORD code = GetLastError();
        const std::string message = "The request to " + request.url + " failed: " + lastErrorText();
        if (connecting && (code == ERROR_WINHTTP_NAME_NOT_RESOLVED ||
                           code == ERROR_WINHTTP_CANNOT_CONNECT || code == ERROR_WINHTTP_TIMEOUT))
            return HttpError(HttpError::Unreachable{}, message);
        return HttpError(message);
    }

    std::shared_ptr<const trust::Authorities> authorities_;
};

std::unique_ptr<WinHttpClient> makeClient(const std::string& caFile) {
    if (caFile.empty())
        return std::make_unique<WinHttpClient>();
    return std::make_unique<WinHttpClient>(std::make_shared<const trust::Authorities>(caFile));
}

} // namespace

std::unique_ptr<HttpClient> createHttpClient(const std::string& caFile) {
    return makeClient(caFile);
}

const HttpClient& httpClient() {
    static const std::unique_ptr<WinHttpClient> client = makeClient([] {
        const DWORD n = GetEnvironmentVariableW(L"VOLUMETTA_CA_FILE", nullptr, 0);
        if (n == 0)
            return std::string();
        std::wstring value(n, L'\0');
        value.resize(GetEnvironmentVariableW(L"VOLUMETTA_CA_FILE", value.data(), n));
        return wide::toUtf8(value);
    }());
    return *client;
}

} // namespace platform
