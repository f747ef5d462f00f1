// postForm on libcurl against the real service on loopback, and against sockets that show
// the failures the service never does.

#include "feedback/tlsresponder.h"
#include "loopback.h"
#include "online/service.h"
#include "platform/httpclient.h"
#include "servicerunner.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using servicerunner::LocalService;
using servicerunner::query;

// Values that a careless encoder or decoder would change.
const std::string kTricky = "a b&c=d+e%20f caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8 "
                            "\xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f"
                            "\xbd\r\nline two";

// Each entry is one "name=value" line of a check form; guid is sent empty, and the os value holds
// spaces, parentheses and commas, so the stored row in the check test shows whether these survive
// the form encoding. Only appname is chosen by the caller.
std::vector<std::string> checkForm(const std::string& appname) {
    return {
        "cmd=check",   "appname=" + appname,
        "version=2.0", "os=Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)",
        "local=de-DE", "guid=",
        "howmany=7"};
}

// How long `f` takes to throw, and what it said; a failure when it does not throw.
template <class F> std::pair<std::chrono::milliseconds, std::string> timeToFailure(F f) {
    // The clock starts before the call, so the elapsed time covers connecting as well as waiting,
    // which is what the time-out bounds in the tests are built from.
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    try {
        f();
        // Reached only when f returns normally; the message then stays empty, so the caller's
        // checks on its text fail as well.
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // Only std::runtime_error is caught here; any other exception leaves this helper and fails
        // the test that called it.
        message = e.what();
    }
    // duration_cast truncates to whole milliseconds, so a failure after 699.9 ms counts as 699.
    return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start),
            message};
}

// The full check round trip: the form goes over HTTPS to the local service, whose certificate the
// client trusts through caFile, and both the answer and the row the service stored are compared.
TEST(PostForm, CheckOverHttpsIsAnsweredAndRecordedUnchanged) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    // A scheme in capitals still takes the TLS client, which trusts the service's certificate.
    const std::string answer = postForm("HTTPS://" + service.httpsAddress() + "/php/check2.php",
                                        checkForm(kTricky), kCheckTimeoutMs, *http);

    // Four lines are expected: version, url, a third line this test does not look at, and result.
    const auto lines = splitLines(answer);
    ASSERT_EQ(lines.size(), 4u) << answer;
    EXPECT_EQ(tagValue(lines[0], "version"), "2.1");
    EXPECT_EQ(tagValue(lines[1], "url"),
              "https://" + service.httpsAddress() + "/download/volumetta/");
    EXPECT_EQ(tagValue(lines[3], "result"), "1");

    // kTricky comes back from the database byte for byte, so spaces, '&', '=', '+', a literal
    // "%20", multibyte UTF-8 and the CRLF all pass through the encoder and the service's decoder
    // unchanged; reading '+' as a space or decoding "%20" would show up here.
    EXPECT_EQ(query(service.database(), "SELECT appname, version, os, local, guid, howmany "
                                        "FROM checks"),
              (std::vector<std::vector<std::string>>{
                  {kTricky, "2.0",
                   "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, "
                   "64-bit Edition)",
                   "de-DE", "", "7"}}));
}

// The feedback value puts a lone CR before kTricky and the email holds a '+', two things a form
// encoding could alter on the way.
TEST(PostForm, FeedbackOverHttpsArrivesDecodedUnchanged) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    const std::string answer =
        postForm("https://" + service.httpsAddress() + "/php/feedback.php",
                 {"cmd=feedback", "appname=OMBRANE - Volumetta", "version=2.0",
                  "feedback=I like it!\r" + kTricky, "email=a.b+c@example.org"},
                 kFeedbackTimeoutMs, *http);
    EXPECT_EQ(splitLines(answer), std::vector<std::string>{"OK"});
    EXPECT_EQ(query(service.database(), "SELECT appname, version, feedback, email FROM feedback"),
              (std::vector<std::vector<std::string>>{
                  {"OMBRANE - Volumetta", "2.0", "I like it!\r" + kTricky, "a.b+c@example.org"}}));
}

TEST(PostForm, CertificatesAreChecked) {
    LocalService service;
    // The system's authorities have never heard of the service's self-signed certificate.
    const auto systemTrust = platform::createHttpClient("");
    const std::string message =
        timeToFailure([&] {
            postForm("https://" + service.httpsAddress() + "/php/feedback.php", {"cmd=feedback"},
                     kFeedbackTimeoutMs, *systemTrust);
        }).second;
    EXPECT_NE(message.find("certificate"), std::string::npos) << message;
    // The empty table shows the form was never delivered once the certificate was refused.
    EXPECT_TRUE(query(service.database(), "SELECT * FROM feedback").empty());
}

TEST(PostForm, FallsBackToPlainHttpOnlyWhenNoOneListensForHttps) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    const std::vector<std::string> form{"cmd=feedback", "appname=A", "version=2.0",
                                        "feedback=" + kTricky};
    const std::string plain = service.httpAddress() + "/php/feedback.php";

    // Nothing on the HTTPS port: the host is not reached, so plain HTTP is asked.
    const std::string closed = "127.0.0.1:" + std::to_string(loopback::closedPort());
    // A refused connection must be marked unreachable, since that is what allows the plain HTTP
    // fallback.
    try {
        postForm("https://" + closed + "/php/feedback.php", form, kFeedbackTimeoutMs, *http);
        ADD_FAILURE() << "no failure";
    } catch (const platform::HttpError& e) {
        EXPECT_TRUE(e.unreachable()) << e.what();
    }
    bool inClear = false;
    // The first address is unreachable, so the second, plain one is tried, inClear is set, and the
    // service's raw answer "OK\r\n" is returned.
    EXPECT_EQ(postFormWithFallback({closed + "/php/feedback.php", plain}, form, kFeedbackTimeoutMs,
                                   *http, &inClear),
              "OK\r\n");
    EXPECT_TRUE(inClear);

    // Something answers on the HTTPS port but speaks no TLS: it was reached, and nothing
    // goes in clear after it.
    try {
        // A TLS handshake sent to the plain HTTP port reaches a listener, so the error must not
        // count as unreachable.
        postForm("https://" + plain, form, kFeedbackTimeoutMs, *http);
        ADD_FAILURE() << "no failure";
    } catch (const platform::HttpError& e) {
        EXPECT_FALSE(e.unreachable()) << e.what();
    }
    // With the first address reached but failing, the second is not tried and the error is passed
    // on.
    EXPECT_THROW(postFormWithFallback({plain, plain}, form, kFeedbackTimeoutMs, *http),
                 platform::HttpError);
    // Exactly one row: the successful fallback's, with no email because the form carried none;
    // none of the failed attempts left anything behind.
    EXPECT_EQ(query(service.database(), "SELECT feedback, email FROM feedback"),
              (std::vector<std::vector<std::string>>{{kTricky, "<null>"}}));
}

TEST(PostForm, NothingListeningFailsAtOnceWithAClearMessage) {
    const auto http = platform::createHttpClient("");
    const int port = loopback::closedPort();
    // Both schemes must fail on a refused port with a message that names the host and holds
    // "onnect", which matches both "Connect" and "connect".
    for (const std::string scheme : {"https://", "http://"}) {
        const auto [elapsed, message] = timeToFailure([&] {
            postForm(scheme + "127.0.0.1:" + std::to_string(port) + "/php/check2.php",
                     {"cmd=check"}, 2000, *http);
        });
        EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
        EXPECT_NE(message.find("onnect"), std::string::npos) << message;
        // The bound is the 2000 ms time-out passed in plus 1500 ms of slack.
        EXPECT_LT(elapsed.count(), 2000 + 1500) << scheme;
    }
}

TEST(PostForm, AServerThatNeverAnswersFailsWithinConnectPlusResponseTimeOut) {
    const auto http = platform::createHttpClient("");
    // The kernel completes the handshake for the silent server, so the connection succeeds and the
    // client has to give up on a time-out instead.
    loopback::SilentServer silent;
    const int timeoutMs = 700;
    for (const std::string scheme : {"https://", "http://"}) {
        const auto [elapsed, message] = timeToFailure([&] {
            postForm(scheme + "127.0.0.1:" + std::to_string(silent.port()) + "/php/check2.php",
                     {"cmd=check"}, timeoutMs, *http);
        });
        // What ran out: connecting ("timed out", "timeout") or waiting for the answer.
        EXPECT_TRUE(message.find("time") != std::string::npos ||
                    message.find("no answer within") != std::string::npos)
            << message;
        // Behaviour, not speed: the bound is the sum of both time-outs, with room for a
        // loaded machine.
        EXPECT_LT(elapsed.count(), 2 * timeoutMs + 1500) << scheme;
        // At least one whole time-out must pass, less 50 ms of measuring slack: 700 - 50 = 650 ms.
        EXPECT_GE(elapsed.count(), timeoutMs - 50) << scheme;
    }
}

// Builds a complete 200 answer from headers that each end in CRLF; for example response("", "OK")
// ends in "Content-Length: 2\r\nConnection: close\r\n\r\nOK".
std::string response(const std::string& headers, const std::string& body) {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Waiting for the answer has its own bound: an answer later than the response time-out is a
// failure, however much of the connect time-out was left.
TEST(PostForm, AnAnswerLaterThanTheResponseTimeOutIsAFailure) {
    using namespace std::chrono_literals;
    const auto http = platform::createHttpClient("");
    const std::string ok = response("Content-Type: text/plain\r\n", "OK");
    // An answer after 100 ms, well inside the 1000 ms time-out, succeeds, so the failure below
    // comes from lateness and not from the form of the request.
    loopback::CannedServer prompt(ok, 100ms);
    EXPECT_EQ(postForm("http://127.0.0.1:" + std::to_string(prompt.port()) + "/php/check2.php",
                       {"cmd=check"}, 1000, *http),
              "OK");
    // Loopback connects at once, so an 1800 ms delay exceeds the 1000 ms response time-out while
    // still being less than the 2000 ms sum of the connect and response time-outs.
    loopback::CannedServer late(ok, 1800ms);
    const auto [elapsed, message] = timeToFailure([&] {
        postForm("http://127.0.0.1:" + std::to_string(late.port()) + "/php/check2.php",
                 {"cmd=check"}, 1000, *http);
    });
    EXPECT_NE(message.find("no answer within 1000 ms of connecting"), std::string::npos) << message;
}

TEST(PostForm, ALateHttpsAnswerIsAFailure) {
    using namespace std::chrono_literals;
    // The service is used only for its CA, certificate and key files, with which the responder
    // answers "OK" after 1800 ms.
    LocalService certificates;
    const auto http = platform::createHttpClient(certificates.caFile());
    TlsResponder late(certificates.certificateFile(), certificates.keyFile(), "OK", 1800ms);
    const auto [elapsed, message] = timeToFailure([&] {
        postForm("https://" + late.address() + "/php/check2.php", {"cmd=check"}, 1000, *http);
    });
    EXPECT_NE(message.find("no answer within 1000 ms of connecting"), std::string::npos) << message;
}

TEST(PostForm, ATricklingServerIsCutAtConnectPlusResponseTimeOut) {
    using namespace std::chrono_literals;
    const auto http = platform::createHttpClient("");
    // One header byte every 100 ms keeps data coming, so only a bound on the whole exchange can
    // end the request; the upper limit is 2 * 700 + 1500 = 2900 ms.
    loopback::TricklingServer trickle(100ms);
    const int timeoutMs = 700;
    const auto [elapsed, message] = timeToFailure([&] {
        postForm("http://127.0.0.1:" + std::to_string(trickle.port()) + "/php/check2.php",
                 {"cmd=check"}, timeoutMs, *http);
    });
    // Only that it failed is fixed here, not the wording of the message.
    EXPECT_FALSE(message.empty());
    // Behaviour, not speed: the bound is the sum of both time-outs, with room for a loaded
    // machine.
    EXPECT_LT(elapsed.count(), 2 * timeoutMs + 1500);
}

TEST(PostForm, DecodesTheAnswerByItsDeclaredCharacterSet) {
    const auto http = platform::createHttpClient("");
    struct Case {
        const char* headers;
        std::string body;
        std::string text;
    };
    // 0xE9 in ISO-8859-1 becomes U+00E9, UTF-8 C3 A9; 0x80 in windows-1252, with a quoted charset
    // and no space after the semicolon, becomes the euro sign E2 82 AC; "O\0K\0" in UTF-16LE
    // becomes "OK".
    const Case cases[] = {
        {"Content-Type: text/plain; charset=ISO-8859-1\r\n", "caf\xe9\r\n", "caf\xc3\xa9\r\n"},
        {"Content-Type: text/plain;charset=\"windows-1252\"\r\n", "\x80", "\xe2\x82\xac"},
        {"Content-Type: text/plain; charset=UTF-16LE\r\n", std::string("O\0K\0", 4), "OK"},
        // None declared: UTF-8, with a byte that is not UTF-8 replaced rather than passed on.
        {"Content-Type: text/plain\r\n", "caf\xc3\xa9 \xff", "caf\xc3\xa9 \xef\xbf\xbd"},
        {"", "OK", "OK"},
    };
    for (const Case& c : cases) {
        // A new server for each case, because a CannedServer answers only its first connection.
        loopback::CannedServer server(response(c.headers, c.body));
        EXPECT_EQ(
            postForm("http://127.0.0.1:" + std::to_string(server.port()) + "/p", {}, 2000, *http),
            c.text)
            << c.headers;
    }

    // An unknown character set is refused with HttpError instead of being passed through as it
    // stands.
    loopback::CannedServer unknown(
        response("Content-Type: text/plain; charset=x-nonesuch\r\n", "OK"));
    EXPECT_THROW(
        postForm("http://127.0.0.1:" + std::to_string(unknown.port()) + "/p", {}, 2000, *http),
        platform::HttpError);
}

TEST(PostForm, TheGivenRequestReachesTheWire) {
    const auto http = platform::createHttpClient("");
    loopback::CannedServer server(response("", "OK"));
    postForm("http://127.0.0.1:" + std::to_string(server.port()) + "/php/check2.php",
             {"cmd=check", "os=a b"}, 2000, *http);
    // received() joins the server thread first, so the whole request it read is available.
    const std::string& request = server.received();
    EXPECT_TRUE(request.starts_with("POST /php/check2.php HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos)
        << request;
    // The lines are joined with '&' and the space in "a b" is written as '+'.
    EXPECT_TRUE(request.ends_with("\r\n\r\ncmd=check&os=a+b")) << request;
}

TEST(PostForm, AnAnswerLargerThanOneMebibyteIsAFailure) {
    const auto http = platform::createHttpClient("");
    // One byte over the limit, sent with a Content-Length that declares it, must fail with a
    // message saying "larger than".
    const std::string big(platform::kMaxAnswerBytes + 1, 'x');
    loopback::CannedServer declared(response("", big));
    const std::string message =
        timeToFailure([&] {
            postForm("http://127.0.0.1:" + std::to_string(declared.port()) + "/p", {}, 5000, *http);
        }).second;
    EXPECT_NE(message.find("larger than"), std::string::npos) << message;

    // Without a length the limit holds as the bytes come in.
    loopback::CannedServer undeclared("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    EXPECT_THROW(
        postForm("http://127.0.0.1:" + std::to_string(undeclared.port()) + "/p", {}, 5000, *http),
        platform::HttpError);

    // A body of exactly kMaxAnswerBytes is accepted whole, so the limit includes that size.
    loopback::CannedServer limit(response("", std::string(platform::kMaxAnswerBytes, 'x')));
    EXPECT_EQ(
        postForm("http://127.0.0.1:" + std::to_string(limit.port()) + "/p", {}, 5000, *http).size(),
        platform::kMaxAnswerBytes);
}

// The program's own defaults, pointed at the local service through the environment as the
// tests and the demo run do it.
TEST(ProgramDefaults, ReachTheServiceNamedByTheEnvironment) {
    LocalService service;
    // The last argument 1 makes setenv overwrite any value already in the process environment.
    ASSERT_EQ(::setenv("VOLUMETTA_SERVICE_HOST", service.httpsAddress().c_str(), 1), 0);
    ASSERT_EQ(::setenv("VOLUMETTA_SERVICE_HTTP_HOST", service.httpAddress().c_str(), 1), 0);
    ASSERT_EQ(::setenv("VOLUMETTA_CA_FILE", service.caFile().c_str(), 1), 0);

    // Each address pairs the HTTPS host first with the plain HTTP host second, in the order
    // postFormWithFallback tries them.
    EXPECT_EQ(checkServiceAddress(), (ServiceAddress{service.httpsAddress() + "/php/check2.php",
                                                     service.httpAddress() + "/php/check2.php"}));
    EXPECT_EQ(feedbackServiceAddress(),
              (ServiceAddress{service.httpsAddress() + "/php/feedback.php",
                              service.httpAddress() + "/php/feedback.php"}));
    const std::string answer =
        postFormWithFallback(checkServiceAddress(), checkForm("OMBRANE - Volumetta"),
                             kCheckTimeoutMs, platform::httpClient());
    // The program's shared client, given the CA file through the environment, reaches the service,
    // and "1" is the result tag of its answer.
    EXPECT_EQ(tagValue(splitLines(answer).at(3), "result"), "1");
    // Exactly one check was recorded, from this single call.
    EXPECT_EQ(query(service.database(), "SELECT COUNT(*) FROM checks"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

} // namespace
