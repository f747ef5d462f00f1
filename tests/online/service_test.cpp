/*
 * Tests the helpers that build, send and read the update service's form posts. The pure helpers
 * are covered first: picking a tag's value out of an answer line, splitting an answer into lines,
 * encoding a form, checking host overrides and ordering the identity fields. RecordingClient
 * stands in for platform::HttpClient. It keeps every HttpPost that postForm builds and answers
 * with a set status, or throws an HttpError that looks like nobody at the HTTPS place or like a
 * peer that failed TLS. That lets the tests check both the shape of each request and how the
 * HTTPS-first fallback passes failures on.
 */
#include "online/service.h"
#include "platform/httpclient.h"
#include "platform/systeminfo.h"

#include <gtest/gtest.h>

namespace {

// The value is taken only when the whole line is exactly "<tag>value</tag>". Any character before
// or after, or a missing end, gives "". The tag argument is lower-cased but the line is not. So
// "<version>" matches the tag "VERSION", while "<Version>" matches no tag at all. Only the outer
// opening and closing tags are stripped, so nested tags stay in the value.
TEST(TagValue, ReadsOnlyExactTaggedLines) {
    struct Case {
        const char* line;
        const char* tag;
        const char* value;
    };
    const Case cases[] = {
        {"<version>2.1</version>", "version", "2.1"},
        {"<version></version>", "version", ""},
        {"<version>2.1</version> ", "version", ""}, // trailing space: the line is not trimmed
        {" <version>2.1</version>", "version", ""},
        {"x<version>2.1</version>", "version", ""},
        {"<VERSION>2.1</VERSION>", "version", ""}, // the line is not lower-cased
        {"<Version>2.1</Version>", "Version", ""},
        {"<version>2.1</version>", "VERSION", "2.1"}, // the tag argument is
        {"<version>2.1</version>", "Version", "2.1"},
        {"<version>2.1</version>", "url", ""},
        {"<version>2.1", "version", ""},
        {"2.1</version>", "version", ""},
        {"<version>2.1</version>", "", ""},
        {"", "version", ""},
        {"<url>http://x/?a=<b></url>", "url", "http://x/?a=<b>"},
        {"<result>1</result>", "result", "1"},
        {"<result><result>0</result></result>", "result", "<result>0</result>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tagValue(c.line, c.tag), c.value) << c.line << " / " << c.tag;
}

// CR LF counts as one break, and a lone LF or a lone CR each count as one break. A final
// terminator adds no empty line after it, so "OK\r\n" gives one line and "\n" gives a single empty
// line. In "a\n\r\nb" the LF ends "a", and the CR LF then ends an empty line.
TEST(SplitLines, BreaksAtCrLfLfAndCr) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(splitLines(""), Lines{});
    EXPECT_EQ(splitLines("OK"), Lines{"OK"});
    EXPECT_EQ(splitLines("OK\r\n"), Lines{"OK"});
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(splitLines("a\r\rb\n\n"), (Lines{"a", "", "b", ""}));
    EXPECT_EQ(splitLines("\n"), Lines{""});
}

// Each entry is split at its first "=", both halves are encoded, and the pairs are joined with
// "&". A space becomes "+". Letters, digits and "-_.*" pass through, while "~" and every other
// byte become an upper-case %XX. Multi-byte UTF-8 therefore comes out as one %XX per byte. An
// entry with no "=" gets an empty value.
TEST(EncodeForm, PercentEncodesUtf8WithPlusForSpace) {
    EXPECT_EQ(encodeForm({}), "");
    EXPECT_EQ(encodeForm({"cmd=check", "howmany=1"}), "cmd=check&howmany=1");
    // Split at the first "=" only; the rest of the value keeps its "=".
    EXPECT_EQ(encodeForm({"feedback=a b&c=d", "email="}), "feedback=a+b%26c%3Dd&email=");
    EXPECT_EQ(encodeForm({"os=Debian GNU/Linux 12 (x+y)"}), "os=Debian+GNU%2FLinux+12+%28x%2By%29");
    EXPECT_EQ(encodeForm({"feedback=caf\xc3\xa9 \xf0\x9f\x98\x80\r"}),
              "feedback=caf%C3%A9+%F0%9F%98%80%0D");
    EXPECT_EQ(encodeForm({"a-b_c.d*~=1"}), "a-b_c.d*%7E=1");
    EXPECT_EQ(encodeForm({"nameonly"}), "nameonly=");
}

// Records what postForm asks of the client and answers as told.
struct RecordingClient : public platform::HttpClient {
    // This is mutable because post is a const override; each call appends the request it was
    // given.
    mutable std::vector<platform::HttpPost> posts;
    int status = 200;
    // How the HTTPS attempt fails: not at all, with no one there, or after reaching someone.
    enum class Tls { Works, Unreachable, Fails } tls = Tls::Works;
    // The TLS failure modes apply only to requests with tls set, so plain requests always get the
    // set status. The body echoes the url, which lets a test see which place answered.
    platform::HttpAnswer post(const platform::HttpPost& request) const override {
        posts.push_back(request);
        if (request.tls && tls == Tls::Unreachable)
            throw platform::HttpError(platform::HttpError::Unreachable{}, "no one here");
        if (request.tls && tls == Tls::Fails)
            throw platform::HttpError("no TLS here");
        return {status, "answer to " + request.url};
    }
};

TEST(PostForm, ChoosesTheTlsClientForHttpsInAnyLetterCase) {
    struct Case {
        const char* url;
        bool tls;
    };
    const Case cases[] = {{"https://h/p", true},  {"HTTPS://h/p", true}, {"hTtPs://h/p", true},
                          {"http://h/p", false},  {"HTTP://h/p", false}, {"ftp://h/p", false},
                          {"https:/h/p", false},  {"h/p", false},        {"", false},
                          {" https://h/p", false}};
    for (const Case& c : cases) {
        RecordingClient http;
        EXPECT_EQ(postForm(c.url, {"cmd=check"}, 3000, http), std::string("answer to ") + c.url);
        ASSERT_EQ(http.posts.size(), 1u);
        EXPECT_EQ(http.posts[0].tls, c.tls) << c.url;
        EXPECT_EQ(http.posts[0].url, c.url);
    }
}

// The two request shapes differ only in their extra fields. The TLS request adds a charset and a
// "Connection: close" header, and the plain request has the bare content type and no headers. Both
// get the same encoded body, and both use the third argument as the connect and the response
// timeout.
TEST(PostForm, ShapesEachClientsRequest) {
    RecordingClient http;
    const std::vector<std::string> form = {"cmd=feedback", "feedback=a b"};
    postForm("https://h/php/feedback.php", form, 3000, http);
    postForm("http://h/php/feedback.php", form, 10000, http);
    ASSERT_EQ(http.posts.size(), 2u);

    const platform::HttpPost& tls = http.posts[0];
    EXPECT_EQ(tls.contentType, "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(tls.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Connection", "close"}}));
    EXPECT_EQ(tls.body, "cmd=feedback&feedback=a+b");
    EXPECT_EQ(tls.connectTimeoutMs, 3000);
    EXPECT_EQ(tls.responseTimeoutMs, 3000);

    const platform::HttpPost& plain = http.posts[1];
    EXPECT_EQ(plain.contentType, "application/x-www-form-urlencoded");
    EXPECT_TRUE(plain.headers.empty());
    EXPECT_EQ(plain.body, tls.body);
    EXPECT_EQ(plain.connectTimeoutMs, 10000);
    EXPECT_EQ(plain.responseTimeoutMs, 10000);
}

// Any status outside 200–299 throws a runtime_error whose message contains the number, including
// 199 and redirects such as 301. 204 counts as an answer.
TEST(PostForm, AnErrorStatusIsAFailure) {
    for (const int status : {199, 301, 404, 413, 500}) {
        RecordingClient http;
        http.status = status;
        try {
            postForm("http://h/p", {}, 1000, http);
            ADD_FAILURE() << status << " was taken as an answer";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(status)), std::string::npos)
                << e.what();
        }
    }
    RecordingClient ok;
    ok.status = 204;
    EXPECT_NO_THROW(postForm("http://h/p", {}, 1000, ok));
}

TEST(PostFormWithFallback, TriesPlainHttpOnlyWhenNoOneAnsweredHttps) {
    const ServiceAddress places{"h:8443/p", "h:8080/p"};
    bool inClear = true;
    RecordingClient works;
    // The optional last argument reports whether the answer came over plain HTTP. It is cleared
    // when HTTPS answered.
    EXPECT_EQ(postFormWithFallback(places, {"cmd=check"}, 10000, works, &inClear),
              "answer to https://h:8443/p");
    EXPECT_EQ(works.posts.size(), 1u);
    EXPECT_FALSE(inClear);

    RecordingClient unreachable;
    unreachable.tls = RecordingClient::Tls::Unreachable;
    EXPECT_EQ(postFormWithFallback(places, {"cmd=check"}, 10000, unreachable, &inClear),
              "answer to http://h:8080/p");
    ASSERT_EQ(unreachable.posts.size(), 2u);
    // The fallback resends the very same encoded body.
    EXPECT_EQ(unreachable.posts[1].body, unreachable.posts[0].body);
    EXPECT_TRUE(inClear);

    // Someone answered HTTPS and failed the handshake, or there is no plain place: nothing
    // goes in clear.
    for (const auto& [tls, plain] : {std::pair{RecordingClient::Tls::Fails, places.plain},
                                     std::pair{RecordingClient::Tls::Unreachable, std::string()}}) {
        RecordingClient refused;
        refused.tls = tls;
        EXPECT_THROW(postFormWithFallback({places.https, plain}, {"cmd=check"}, 10000, refused),
                     platform::HttpError);
        EXPECT_EQ(refused.posts.size(), 1u);
    }

    // When both schemes fail, the thrown HttpError carries both the TLS error text and the plain
    // status.
    RecordingClient neither;
    neither.tls = RecordingClient::Tls::Unreachable;
    neither.status = 503;
    try {
        postFormWithFallback(places, {}, 10000, neither);
        ADD_FAILURE() << "no failure";
    } catch (const platform::HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("no one here"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("503"), std::string::npos);
    }
}

// A non-empty environment value replaces the built-in host unchanged. It must be only a host name,
// an IPv4 address or a bracketed IPv6 address, optionally with a port of digits. A scheme, path,
// query, space, user part, empty or over-long port, or unclosed bracket throws HttpError.
TEST(ServiceHost, TakesAHostAndPortFromTheEnvironmentAndNothingElse) {
    EXPECT_EQ(serviceHostFrom("", "www.ombrane.example"), "www.ombrane.example");
    for (const char* host : {"127.0.0.1:8443", "[::1]:8443", "localhost", "[::1]", "a-b.c:1"})
        EXPECT_EQ(serviceHostFrom(host, "built.in"), host);
    for (const char* bad : {"https://127.0.0.1", "127.0.0.1/php", "a b", "host:", "host:123456",
                            "host:8x", ":8443", "[]:1", "[::1", "h?x=1", "user@host"})
        EXPECT_THROW(serviceHostFrom(bad, "built.in"), platform::HttpError) << bad;
}

TEST(ServiceHttpHost, IsItsOwnOrTheHttpsHostOnHttpsDefaultPort) {
    const struct {
        const char* given;
        const char* https;
        const char* plain;
    } cases[] = {
        {"", "www.ombrane.example", "www.ombrane.example"},
        {"", "127.0.0.1:8443", "127.0.0.1"},
        {"", "[::1]:8443", "[::1]"},
        {"127.0.0.1:8080", "127.0.0.1:8443", "127.0.0.1:8080"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceHttpHostFrom(c.given, c.https), c.plain) << c.given << " " << c.https;
    EXPECT_THROW(serviceHttpHostFrom("http://127.0.0.1", "h"), platform::HttpError);
}

// Fixed answers let the expected fields be written out literally.
struct FixedSystem : public platform::SystemInfo {
    std::string osDescription() const override {
        return "Linux (Version 6.1, Build 0, 64-bit Edition)";
    }
    std::string localeCode() const override { return "de-DE"; }
    std::string machineGuid() const override { return "unused"; }
};

// The guid comes from the third argument, not from machineGuid, so an empty argument gives "guid="
// and "unused" never appears.
TEST(IdentityFields, AreInWireOrder) {
    EXPECT_EQ(identityFields("OMBRANE - Volumetta", "2.0", "", FixedSystem()),
              (std::vector<std::string>{"appname=OMBRANE - Volumetta", "version=2.0",
                                        "os=Linux (Version 6.1, Build 0, 64-bit Edition)",
                                        "local=de-DE", "guid="}));
}

} // namespace
