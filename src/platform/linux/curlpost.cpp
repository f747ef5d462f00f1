#include "platform/linux/curlpost.h"

#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace curlpost {
namespace {

using platform::HttpError;
using platform::HttpPost;
using platform::kMaxAnswerBytes;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw HttpError("the HTTP library could not be initialised");
    });
}

struct Received {
    std::string body;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* received = static_cast<Received*>(userdata);
    const std::size_t n = size * count;
    if (received->body.size() + n > kMaxAnswerBytes) {
        received->tooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    received->body.append(data, n);
    return n;
}

// Waiting for the answer has a limit of its own, counted from the moment the connection
// (with TLS, the handshake) is made; libcurl's own limits count from the start.
struct AnswerWatch {
    bool tls = false;
    std::chrono::milliseconds limit{0};
    bool late = false;
};

// Runs the transfer, looking at the answer's wait every 50 ms.
CURLcode performWatched(CURL* c, AnswerWatch& watch) {
    struct Multi {
        CURLM* m = curl_multi_init();
        CURL* easy = nullptr;
        ~Multi() {
            if (easy)
                curl_multi_remove_handle(m, easy);
            curl_multi_cleanup(m);
        }
    } multi;
    if (!multi.m || curl_multi_add_handle(multi.m, c) != CURLM_OK)
        throw HttpError("the HTTP library could not make a client");
    multi.easy = c;
    const auto start = std::chrono::steady_clock::now();
    for (int running = 1;;) {
        if (curl_multi_perform(multi.m, &running) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        if (running == 0)
            break;
        curl_off_t connectedUs = 0;
        curl_easy_getinfo(c, watch.tls ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
                          &connectedUs);
        if (connectedUs > 0 &&
            std::chrono::steady_clock::now() - start - std::chrono::microseconds(connectedUs) >
                watch.limit) {
            watch.late = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        curl_multi_poll(multi.m, nullptr, 0, 50, nullptr);
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.m, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
            return message->data.result;
    return CURLE_RECV_ERROR;
}

void append(curl_slist*& list, const std::string& line) {
    curl_slist* extended = curl_slist_append(list, line.c_str());
    if (!extended)
        throw HttpError("the HTTP library ran out of memory");
    list = extended;
}

} // namespace

fetchwire::Reply post(const HttpPost& request, const std::string& caFile) {
    if (request.connectTimeoutMs <= 0 || request.responseTimeoutMs <= 0)
        throw HttpError("the time-outs of a request must be positive");
    initCurlOnce();

    // A new handle for every post: nothing, not even a connection, outlives the call.
    struct Handle {
        CURL* curl = curl_easy_init();
        curl_slist* headers = nullptr;
        ~Handle() {
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
        }
    } h;
    if (!h.curl)
        throw HttpError("the HTTP library could not make a client");

    for (const auto& [name, value] : request.headers)
        append(h.headers, name + ": " + value);
    append(h.headers, "Content-Type: " + request.contentType);
    // Without this libcurl waits for a "100 Continue" before sending larger bodies.
    append(h.headers, "Expect:");

    char errorText[CURL_ERROR_SIZE] = "";
    Received received;
    CURL* c = h.curl;
    bool ok = curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    // Each client speaks only its own protocol, so a URL never silently changes clients.
    ok = ok &&
         curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.tls ? "https" : "http") == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.headers) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(request.body.size())) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_WRITEDATA, &received) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(kMaxAnswerBytes)) == CURLE_OK;
    // Connecting (the TLS handshake included) has its own limit, and so has waiting for the
    // answer once connected (performWatched); the whole attempt may take the connect and the
    // response time-out together, never more, however slowly a server trickles.
    AnswerWatch watch{request.tls, std::chrono::milliseconds(request.responseTimeoutMs)};
    ok = ok && curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                                static_cast<long>(request.connectTimeoutMs)) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                                static_cast<long>(request.connectTimeoutMs) +
                                    request.responseTimeoutMs) == CURLE_OK;
    // The service is asked directly, as the desktop program always did; a proxy from the
    // environment would also reach loopback addresses through another host.
    ok = ok && curl_easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (ok && !caFile.empty()) {
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    }
    if (!ok)
        throw HttpError("the HTTP library refused the request's settings for " + request.url);

    const CURLcode result = performWatched(c, watch);
    if (watch.late)
        throw HttpError("The request to " + request.url + " failed: no answer within " +
                        std::to_string(request.responseTimeoutMs) + " ms of connecting.");
    if (received.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("The answer from " + request.url + " is larger than " +
                        std::to_string(kMaxAnswerBytes / 1024) + " KiB.");
    if (result != CURLE_OK) {
        const std::string message = "The request to " + request.url + " failed: " +
                                    (errorText[0] ? errorText : curl_easy_strerror(result));
        curl_off_t connectedUs = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectedUs);
        const bool neverConnected = result == CURLE_COULDNT_RESOLVE_HOST ||
                                    result == CURLE_COULDNT_CONNECT ||
                                    (result == CURLE_OPERATION_TIMEDOUT && connectedUs == 0);
        if (neverConnected)
            throw HttpError(HttpError::Unreachable{}, message);
        throw HttpError(message);
    }

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);

    fetchwire::Reply reply;
    reply.answered = true;
    reply.status = static_cast<int>(status);
    reply.contentType = contentType ? contentType : "";
    reply.body = std::move(received.body);
    return reply;
}

} // namespace curlpost
