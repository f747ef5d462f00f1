// Form posts over WinHTTP to the maker's service on loopback (see with_service.sh).
#include "online/service.h"
#include "platform/httpclient.h"
#include "platform/systeminfo.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

const std::vector<std::string> kForm = {
    "cmd=check",
    // Spaces, "&", "=", "+" and letters beyond ASCII arrive as they were sent.
    "appname=Gr\xc3\xb6\xc3\x9f"
    "e & Co = 1 + 2",
    "version=2.0",
    "os=Windows 10 (Version 10.0, Build 19045, 64-bit Edition)",
    "local=de-DE",
    "guid=11111111-2222-3333-4444-555555555555",
    "howmany=1",
};

// A listening socket on a free loopback port, and that port.
std::pair<SOCKET, int> loopbackListener() {
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    return {listener, ntohs(address.sin_port)};
}

TEST(ServiceRequests, APlainHttpPostGetsTheTaggedAnswer) {
    const std::string address = env("VOLUMETTA_TEST_HTTP");
    ASSERT_FALSE(address.empty()) << "run through with_service.sh";
    const std::string answer = postForm("http://" + address + "/php/check2.php", kForm,
                                        kCheckTimeoutMs, platform::httpClient());
    const std::vector<std::string> lines = splitLines(answer);
    ASSERT_GE(lines.size(), 4u) << answer;
    EXPECT_EQ(tagValue(lines[0], "version"), "2.1");
    EXPECT_NE(tagValue(lines[1], "url"), "");
    const std::string result = tagValue(lines[3], "result");
    EXPECT_TRUE(result == "0" || result == "1") << answer;
}

// The service's certificate is the run's own authority's, not one the system trusts: the
// HTTPS attempt reaches the host and fails on the certificate, and nothing goes in clear
// after it. Only a host that cannot be reached at all is asked over plain HTTP.
TEST(ServiceRequests, AnUntrustedCertificateIsNeverFollowedInClear) {
    const std::string https = env("VOLUMETTA_TEST_HTTPS");
    const std::string plain = env("VOLUMETTA_TEST_HTTP");
    ASSERT_FALSE(https.empty());
    try {
        postForm("HTTPS://" + https + "/php/check2.php", {"cmd=check"}, 3000,
                 platform::httpClient());
        ADD_FAILURE() << "an untrusted certificate was taken";
    } catch (const platform::HttpError& e) {
        EXPECT_FALSE(e.unreachable()) << e.what();
    }
    bool inClear = true;
    EXPECT_THROW(postFormWithFallback({https + "/php/check2.php", plain + "/php/check2.php"},
                                      {"cmd=check"}, 3000, platform::httpClient(), &inClear),
                 platform::HttpError);

    // A port nobody listens on: that host was not reached, so plain HTTP is asked.
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    const auto [listener, closedPort] = loopbackListener();
    closesocket(listener);
    const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
    const std::string answer =
        postFormWithFallback({closed + "/php/check2.php", plain + "/php/check2.php"}, {"cmd=check"},
                             3000, platform::httpClient(), &inClear);
    EXPECT_FALSE(answer.empty());
    EXPECT_TRUE(inClear);
    WSACleanup();
}

// With the service's own certificate as the only authority, HTTPS answers; a certificate
// from any other authority is refused before the form leaves the machine (the run's database
// check shows that nothing of it arrived).
TEST(ServiceRequests, HttpsTrustsOnlyTheAuthoritiesOfItsFile) {
    const std::string https = env("VOLUMETTA_TEST_HTTPS");
    ASSERT_FALSE(env("VOLUMETTA_TEST_CA").empty());
    const auto own = platform::createHttpClient(env("VOLUMETTA_TEST_CA"));
    std::vector<std::string> form = kForm;
    form[1] = "appname=over TLS";
    const std::vector<std::string> lines =
        splitLines(postForm("https://" + https + "/php/check2.php", form, kCheckTimeoutMs, *own));
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(tagValue(lines[0], "version"), "2.1");

    const auto stranger = platform::createHttpClient(env("VOLUMETTA_TEST_OTHER_CA"));
    form[1] = "appname=must not arrive";
    try {
        postForm("https://" + https + "/php/check2.php", form, kCheckTimeoutMs, *stranger);
        ADD_FAILURE() << "a stranger's certificate was trusted";
    } catch (const platform::HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("not trusted"), std::string::npos) << e.what();
    }
}

TEST(ServiceRequests, AnUnusableFileOfAuthoritiesIsAFailureThatSaysSo) {
    const std::string url = "https://" + env("VOLUMETTA_TEST_HTTPS") + "/php/check2.php";
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        {env("VOLUMETTA_TEST_FOLDER") + "/absent.pem", "cannot be read"},
        {env("VOLUMETTA_TEST_FOLDER") + "/service.conf", "holds no certificate"},
    };
    for (const auto& c : cases) {
        const auto client = platform::createHttpClient(c.file);
        try {
            postForm(url, {"cmd=check"}, 3000, *client);
            ADD_FAILURE() << c.file;
        } catch (const platform::HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// A server that takes the connection and never answers: the post gives up after its
// time-outs instead of leaving the update check waiting for good.
TEST(ServiceRequests, AServerThatNeverAnswersIsAFailure) {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    // The system completes the connection from the backlog; nothing ever reads or writes.
    const auto [listener, port] = loopbackListener();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/php/check2.php";

    auto post = std::async(std::launch::async, [&] {
        platform::HttpPost request;
        request.url = url;
        request.contentType = "application/x-www-form-urlencoded";
        request.body = "cmd=check";
        request.connectTimeoutMs = 1000;
        request.responseTimeoutMs = 1000;
        try {
            platform::httpClient().post(request);
        } catch (const platform::HttpError& e) {
            return std::string(e.what());
        }
        return std::string("answered");
    });
    // Far beyond the two seconds it may take; a post still waiting then never gives up.
    if (post.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the post to a silent server is still waiting";
        std::_Exit(1);
    }
    const std::string outcome = post.get();
    EXPECT_NE(outcome.find("The request to " + url + " failed"), std::string::npos) << outcome;
    closesocket(listener);
    WSACleanup();
}

// A server that trickles its answer's head, a byte every 100 ms: each step's own time-out
// never runs out, yet the whole post ends within its two time-outs together.
TEST(ServiceRequests, ATricklingServerIsCutAtConnectPlusResponseTimeOut) {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    const auto [listener, port] = loopbackListener();
    std::atomic<bool> stop{false};
    std::thread server([&, listener = listener] {
        const SOCKET c = accept(listener, nullptr, nullptr);
        if (c == INVALID_SOCKET)
            return;
        const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
        send(c, start.data(), static_cast<int>(start.size()), 0);
        while (!stop && send(c, "a", 1, 0) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closesocket(c);
    });

    platform::HttpPost request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/php/check2.php";
    request.contentType = "application/x-www-form-urlencoded";
    request.body = "cmd=check";
    request.connectTimeoutMs = 700;
    request.responseTimeoutMs = 700;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(platform::httpClient().post(request), platform::HttpError);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    // Behaviour, not speed: the bound is the sum of both time-outs, with room for a loaded
    // machine.
    EXPECT_LT(elapsed.count(), 1400 + 1500);
    stop = true;
    closesocket(listener);
    server.join();
    WSACleanup();
}

TEST(ServiceRequests, ANonexistentPageAndAClosedPortAreFailures) {
    const std::string address = env("VOLUMETTA_TEST_HTTP");
    EXPECT_THROW(postForm("http://" + address + "/php/nothing-here.php", {"cmd=check"}, 3000,
                          platform::httpClient()),
                 std::runtime_error);
    EXPECT_THROW(
        postForm("http://127.0.0.1:1/php/check2.php", {"cmd=check"}, 3000, platform::httpClient()),
        platform::HttpError);
}

} // namespace
