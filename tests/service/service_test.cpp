// The service as a process on loopback, asked with a plain HTTP client that can send what
// the program never would.

#include "online/loopback.h"
#include "online/service.h"
#include "platform/httpclient.h"
#include "servicerunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using servicerunner::LocalService;
using servicerunner::query;
using Rows = std::vector<std::vector<std::string>>;

// The plain form type, without a charset parameter, as the program's requests carry it.
constexpr char kForm[] = "application/x-www-form-urlencoded";

// The service refuses a body that is too large as soon as it has read the head, while the
// client may still be writing the rest; that write then fails instead of ending the test.
[[maybe_unused]] const bool kWritesToAClosedPeerFail = [] {
    // Initialising a namespace-scope constant runs this once before any test, so SIGPIPE is
    // ignored throughout the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Each call opens a new client to the plain HTTP port; the Result is empty when no answer came,
// which callers test with ASSERT_TRUE.
httplib::Result post(const LocalService& s, const std::string& path, const std::string& body,
                     const std::string& type = kForm) {
    httplib::Client client("127.0.0.1", s.httpPort());
    return client.Post(path, body, type);
}

// Reads the whole file byte for byte, as the certificate comparison across restarts needs.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Service, AnswersACheckWithFourTaggedLines) {
    // The configuration text passed here supplies the download URL that the answer must carry.
    LocalService service("download_url = https://downloads.example/volumetta\n");
    const std::string identity = "&appname=OMBRANE+-+Volumetta&os=Linux&local=xx&guid=abc&howmany=";
    // Version 2.0 is older than the published 2.1, so the result is 1; the same version below
    // gives 0.
    auto newer = post(service, "/php/check2.php", "cmd=check&version=2.0" + identity + "3");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->status, 200);
    EXPECT_EQ(newer->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(newer->body, "<version>2.1</version>\r\n"
                           "<url>https://downloads.example/volumetta</url>\r\n"
                           "<released>2024-06-01</released>\r\n"
                           "<result>1</result>\r\n");
    auto same = post(service, "/php/check2.php", "cmd=check&version=2.1" + identity + "1");
    ASSERT_TRUE(same);
    EXPECT_NE(same->body.find("<result>0</result>"), std::string::npos) << same->body;

    // Each check becomes a row; howmany is stored as an integer, not text, and time follows a UTC
    // date-and-time pattern.
    const Rows rows = query(service.database(), "SELECT version, guid, howmany, typeof(howmany), "
                                                "time LIKE '____-__-__T__:__:__Z' FROM checks");
    EXPECT_EQ(rows,
              (Rows{{"2.0", "abc", "3", "integer", "1"}, {"2.1", "abc", "1", "integer", "1"}}));
}

TEST(Service, RefusesBadFormsWithAnErrorLineAndStoresNothing) {
    LocalService service;
    const std::string check = "/php/check2.php";
    const std::string feedback = "/php/feedback.php";
    struct Case {
        std::string path;
        std::string body;
        std::string type;
        const char* error;
    };
    // Every refusal still answers 200, with the reason only in the ERROR line. A feedback form on
    // the check path, or a check form on the feedback path, is an unknown command: each path takes
    // only its own cmd.
    const Case cases[] = {
        {feedback, "cmd=feedback&appname=A&version=2.0", kForm, "no feedback field"},
        {feedback, "cmd=feedback&appname=A&feedback=x", kForm, "no version field"},
        {feedback, "appname=A&version=2.0&feedback=x", kForm, "no cmd field"},
        {feedback, "cmd=check&appname=A&version=2.0&feedback=x", kForm, "unknown command"},
        {check, "cmd=feedback&appname=A&version=2.0&feedback=x", kForm, "unknown command"},
        {check, "cmd=delete", kForm, "unknown command"},
        {check, "cmd=check&appname=A&version=2&os=L&local=xx&guid=&howmany=many", kForm, "howmany"},
        {check, "cmd=check&appname=A&version=2&os=L&local=xx&guid=&howmany=-1", kForm, "howmany"},
        {check, "cmd=check&appname=A&version=2&os=L&local=xx&howmany=1", kForm, "no guid"},
        {feedback, "cmd=feedback&appname=A&version=2.0&feedback=%E9", kForm, "not UTF-8"},
        {feedback, "cmd=feedback&feedback=a&feedback=b&appname=A&version=2", kForm, "twice"},
        {feedback, "cmd=feedback&appname=A&version=2&feedback", kForm, "no \"=\""},
        {feedback, "{\"cmd\":\"feedback\"}", "application/json", "x-www-form-urlencoded"},
        {feedback, "cmd=feedback&appname=A&version=2&feedback=x",
         std::string(kForm) + "; charset=ISO-8859-1", "UTF-8"},
        {feedback, "", kForm, "no cmd field"},
    };
    for (const Case& c : cases) {
        auto res = post(service, c.path, c.body, c.type);
        ASSERT_TRUE(res) << c.body;
        EXPECT_EQ(res->status, 200) << c.body;
        EXPECT_TRUE(res->body.starts_with("ERROR: ")) << c.body << " -> " << res->body;
        EXPECT_NE(res->body.find(c.error), std::string::npos) << c.body << " -> " << res->body;
    }
    // Nothing of any refused form reaches either table.
    EXPECT_EQ(query(service.database(), "SELECT (SELECT COUNT(*) FROM checks) + "
                                        "(SELECT COUNT(*) FROM feedback)"),
              (Rows{{"0"}}));
}

// Percent-encoded, as the program sends it.
std::string repeated(const std::string& piece, std::size_t times) {
    // Concatenates piece the given number of times; zero times gives an empty string.
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(Service, StoresFeedbackVerbatimUpToTheLongestTheWindowSends) {
    LocalService service;
    const std::string prefix = "cmd=feedback&appname=A&version=2.0&feedback=";
    // Quotes and SQL reach the table as text; a missing email is NULL, an empty one empty.
    auto sql =
        post(service, "/php/feedback.php", prefix + "x%27%29%3B+DROP+TABLE+feedback%3B--&email=");
    // Quote, parenthesis and semicolon are stored as text; the table still holds the row
    // afterwards, with its length of 27.
    ASSERT_TRUE(sql);
    EXPECT_EQ(sql->body, "OK\r\n");

    // The window's longest message, 10000 UTF-16 units, after the longer mark and its CR:
    // once of two-unit characters, once of three-byte ones.
    const std::string mark = "I+dislike+it%21%0D";
    // The first message is 5000 four-byte characters, the second 10000 three-byte ones; both are
    // 10000 UTF-16 units, and with the 14-unit mark each totals exactly 10014, so one "a" more is
    // refused.
    for (const std::string& longest :
         {mark + repeated("%F0%9F%98%80", 5000), mark + repeated("%E2%82%AC", 10000)}) {
        auto res = post(service, "/php/feedback.php", prefix + longest);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "OK\r\n");
        auto over = post(service, "/php/feedback.php", prefix + longest + "a");
        ASSERT_TRUE(over);
        // The limit is counted in UTF-16 units although the message says characters.
        EXPECT_EQ(over->body, "ERROR: the feedback field is longer than 10014 characters\r\n");
    }

    // fits makes the body exactly 256 * 1024 bytes; one byte more is refused by size with 413,
    // unlike field errors, which answer 200.
    const std::string fits = prefix + std::string(256 * 1024 - prefix.size(), 'a');
    auto tooLarge = post(service, "/php/feedback.php", fits + "a");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_TRUE(tooLarge->body.starts_with("ERROR: ")) << tooLarge->body;

    // Sent in chunks, without a length up front.
    httplib::Client client("127.0.0.1", service.httpPort());
    // The provider writes the prefix at offset 0 and 8 KiB of "b" each call after, ending the body
    // once more than 300 KiB have gone, well past the 256 KiB limit.
    auto chunked = client.Post(
        "/php/feedback.php",
        [&](size_t offset, httplib::DataSink& sink) {
            const std::string piece = offset == 0 ? prefix : std::string(8192, 'b');
            sink.write(piece.data(), piece.size());
            if (offset > 300 * 1024)
                sink.done();
            return true;
        },
        kForm);
    // The service answers 413 once the limit is passed and closes the connection; a client
    // still writing may meet only the closed connection. Either way nothing is stored.
    if (chunked)
        EXPECT_EQ(chunked->status, 413);
    else
        EXPECT_EQ(chunked.error(), httplib::Error::Write) << httplib::to_string(chunked.error());

    // Three rows: the SQL text with an empty email, and the two longest messages with no email,
    // which the query helper shows as "<null>". length counts characters: 14 + 5000 and 14 +
    // 10000. Neither the over-long nor the chunked bodies left a row.
    EXPECT_EQ(query(service.database(),
                    "SELECT substr(feedback, 1, 14), email, length(feedback) FROM feedback"),
              (Rows{{"x'); DROP TABL", "", "27"},
                    {"I dislike it!\r", "<null>", "5014"},
                    {"I dislike it!\r", "<null>", "10014"}}));
}

const char kCheckPath[] = "/php/check2.php";
const char kFeedbackPath[] = "/php/feedback.php";

// "cmd=" + `command` and `fields` (encoded), with `field` set to `value`.
std::string formWith(const std::string& command, std::map<std::string, std::string> fields,
                     const std::string& field, const std::string& value) {
    // fields is taken by value, so this changes only the copy: an existing name is replaced, a new
    // one added. std::map orders the pairs by name, so the body lists them alphabetically, not in
    // the order given.
    fields[field] = value;
    // cmd is outside the map, so a field named "cmd" gives a second cmd pair after this one.
    std::string body = "cmd=" + command;
    for (const auto& [name, text] : fields)
        body += "&" + name + "=" + text;
    return body;
}

// A complete form of the program's fields, with `field` in place of its own.
std::string checkWith(const std::string& field, const std::string& value) {
    // Values are already encoded: "+" is a space.
    return formWith("check",
                    {{"appname", "OMBRANE+-+Volumetta"},
                     {"version", "2.0"},
                     {"os", "Linux"},
                     {"local", "de-DE"},
                     {"guid", "abc"},
                     {"howmany", "1"}},
                    field, value);
}

// The email is encoded as the program sends it, with "@" as %40.
std::string feedbackWith(const std::string& field, const std::string& value) {
    return formWith("feedback",
                    {{"appname", "OMBRANE+-+Volumetta"},
                     {"version", "2.0"},
                     {"feedback", "nice"},
                     {"email", "me%40example.org"}},
                    field, value);
}

// Counts the rows of both tables together, so one number shows whether any form was stored.
int storedRecords(const LocalService& service) {
    return std::stoi(query(service.database(), "SELECT (SELECT COUNT(*) FROM checks) + "
                                               "(SELECT COUNT(*) FROM feedback)")[0][0]);
}

// Each field takes the longest value the program sends and refuses one character more,
// storing nothing of that form.
TEST(Service, RefusesEveryFieldLongerThanTheProgramSends) {
    LocalService service;
    struct Case {
        std::string path;
        std::string field;
        std::string longest; // encoded
        std::string oneMore; // encoded
        std::size_t limit;
    };
    // 94 letters plus "@ex.co", 6 characters once decoded, make exactly the 100-character email
    // limit; one more letter makes 101.
    const std::string user = std::string(94, 'a');
    // Each os character is two bytes but one unit, so 256 of them fit in 512 bytes. For howmany,
    // 19 zeros and a 7 make 20 characters, and leading zeros still read as a number.
    const Case cases[] = {
        {kCheckPath, "appname", std::string(100, 'a'), std::string(101, 'a'), 100},
        {kCheckPath, "version", std::string(50, '9'), std::string(51, '9'), 50},
        {kCheckPath, "os", repeated("%C3%A9", 256), repeated("%C3%A9", 257), 256},
        {kCheckPath, "local", std::string(32, 'x'), std::string(33, 'x'), 32},
        {kCheckPath, "guid", std::string(64, 'f'), std::string(65, 'f'), 64},
        {kCheckPath, "howmany", std::string(19, '0') + "7", std::string(20, '0') + "7", 20},
        {kFeedbackPath, "appname", std::string(100, 'a'), std::string(101, 'a'), 100},
        {kFeedbackPath, "version", std::string(50, '9'), std::string(51, '9'), 50},
        {kFeedbackPath, "email", user + "%40ex.co", user + "a%40ex.co", 100},
    };
    // stored counts the forms that must be kept: each longest form adds one record, each over-long
    // one none.
    int stored = 0;
    for (const Case& c : cases) {
        // Both helpers have the same signature, so the conditional yields one function pointer.
        const auto form = c.path == kCheckPath ? checkWith : feedbackWith;
        auto longest = post(service, c.path, form(c.field, c.longest));
        ASSERT_TRUE(longest);
        EXPECT_FALSE(longest->body.starts_with("ERROR")) << c.field << ": " << longest->body;
        ++stored;
        auto over = post(service, c.path, form(c.field, c.oneMore));
        ASSERT_TRUE(over);
        EXPECT_EQ(over->body, "ERROR: the " + c.field + " field is longer than " +
                                  std::to_string(c.limit) + " characters\r\n")
            << c.path;
        EXPECT_EQ(storedRecords(service), stored) << c.path << " " << c.field;
    }
}

// ESC and BEL would reach the terminal of whoever reads the records; tab, CR and LF are what a
// message holds.
TEST(Service, RefusesControlCharactersButTabAndLineBreaksInEveryField) {
    // The application alone: 45 forms at once are more than the front lets one address send.
    LocalService service("", servicerunner::Front::None);
    // Four controls times eleven fields make 44 forms, and the kept one is the 45th.
    for (const char* control : {"%1B", "%07", "%01", "%1F"}) {
        // For "cmd" the form holds cmd twice, yet the control-character error is the one expected.
        for (const char* field : {"appname", "version", "os", "local", "guid", "cmd"}) {
            auto res = post(service, kCheckPath, checkWith(field, std::string("a") + control));
            ASSERT_TRUE(res);
            EXPECT_EQ(res->body, std::string("ERROR: the field \"") + field +
                                     "\" holds a control character other than tab, CR and LF\r\n")
                << field << " " << control;
        }
        // "extra" is no field of the form, yet its control character is refused too, so the rule
        // covers every pair; the value starts with an escape sequence before the control.
        for (const char* field : {"appname", "version", "feedback", "email", "extra"}) {
            auto res = post(service, kFeedbackPath,
                            feedbackWith(field, std::string("%1B%5B2J") + control));
            ASSERT_TRUE(res);
            EXPECT_TRUE(res->body.starts_with("ERROR: the field")) << field << ": " << res->body;
        }
    }
    EXPECT_EQ(storedRecords(service), 0);

    // Tab, CR and LF in feedback are stored unchanged.
    auto kept = post(service, kFeedbackPath, feedbackWith("feedback", "a%09b%0D%0Ac"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "OK\r\n");
    EXPECT_EQ(query(service.database(), "SELECT feedback FROM feedback"), (Rows{{"a\tb\r\nc"}}));
}

// The same rule as the feedback window's: what it refuses, the service refuses.
TEST(Service, TakesOnlyAnEmailAddressTheWindowWouldTake) {
    LocalService service;
    // Refused: no "@", no dot in the domain, a trailing line break, a literal "+" that decodes to
    // a space, a non-ASCII domain, an empty local part and a trailing dot.
    for (const char* email : {"me", "me%40example", "me%40example.org%0A", "m+e%40example.org",
                              "me%40ex%C3%A4mple.org", "%40example.org", "me%40example.org."}) {
        auto res = post(service, kFeedbackPath, feedbackWith("email", email));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "ERROR: the email field is not an e-mail address\r\n") << email;
    }
    EXPECT_EQ(storedRecords(service), 0);
    // Accepted: a plain address, a dotted local part with a plus sent as %2B and a hyphenated
    // domain of several labels, and an empty email.
    for (const char* email : {"me%40example.org", "first.last%2Btag%40mail-1.example.co.uk", ""}) {
        auto res = post(service, kFeedbackPath, feedbackWith("email", email));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "OK\r\n") << email;
    }
}

// An error line is one line, whatever the input it speaks of holds.
TEST(Service, ErrorLinesNeverEchoLineBreaksOrControls) {
    LocalService service;
    // fake carries encoded line breaks, a version tag and a terminal escape sequence.
    const std::string fake = "%0D%0A%3Cversion%3E9.9%3C%2Fversion%3E%0D%0A%1B%5B31m";
    // fake lands in a command, a value, a repeated name, after a 100000-byte command and before a
    // NUL, each reaching a different refusal.
    const std::string bodies[] = {
        "cmd=check" + fake,
        checkWith("howmany", "1" + fake),
        "cmd=check&a" + fake + "=1&a" + fake + "=2",
        "cmd=" + std::string(100000, 'x') + fake,
        "cmd=" + fake + "%00",
    };
    for (const std::string& body : bodies) {
        auto res = post(service, kCheckPath, body);
        ASSERT_TRUE(res);
        const std::string& line = res->body;
        EXPECT_TRUE(line.starts_with("ERROR: ")) << line;
        EXPECT_TRUE(line.ends_with("\r\n")) << line;
        // The first CR or LF is the final CRLF, so the answer is a single line.
        EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2) << line;
        // No control byte and no DEL comes before that ending.
        EXPECT_TRUE(std::none_of(line.begin(), line.end() - 2, [](unsigned char c) {
            return c < 0x20 || c == 0x7F;
        })) << line;
        EXPECT_EQ(line.find("<version>"), std::string::npos) << line;
        // Echoed input is cut, so even the 100000-byte command gives under 200 bytes.
        EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
    }
    EXPECT_EQ(storedRecords(service), 0);
}

// Whatever Host a request names, no answer leads there: addresses come from the configuration.
TEST(Service, AddressesInAnswersComeFromTheConfigurationOnly) {
    const httplib::Headers evil{{"Host", "evil.example:80"}};
    // Checks the body and the value of every header.
    const auto noEvil = [](const httplib::Result& res, const std::string& what) {
        ASSERT_TRUE(res) << what;
        EXPECT_EQ(res->body.find("evil"), std::string::npos) << what << ": " << res->body;
        for (const auto& [name, value] : res->headers)
            EXPECT_EQ(value.find("evil"), std::string::npos) << what << ": " << name;
    };
    // leadsTo expects the download page URL built from url.
    const auto leadsTo = [&](const httplib::Result& res, const std::string& url,
                             const std::string& what) {
        noEvil(res, what);
        // An ASSERT inside noEvil returns only from that lambda, so res may still be empty here.
        const std::string body = res ? res->body : "";
        EXPECT_NE(body.find("<url>" + url + "/download/volumetta/</url>"), std::string::npos)
            << what << ": " << body;
    };
    const std::string check = checkWith("version", "2.0");
    {
        // As deployed: the front server refuses a host name not its own, and a check it
        // passes on leads to the front's address in the client's scheme.
        LocalService service;
        httplib::Client plain("127.0.0.1", service.httpPort());
        // The TLS client verifies the service's certificate against its CA file.
        httplib::SSLClient tls("127.0.0.1", service.httpsPort());
        tls.set_ca_cert_path(service.caFile().c_str());
        tls.enable_server_certificate_verification(true);
        const auto refusedFor = [&](const httplib::Result& refused, const std::string& what) {
            noEvil(refused, what);
            // The front refuses a foreign Host with 421, and its answer must not name that host
            // either.
            EXPECT_EQ(refused ? refused->status : 0, 421) << what;
        };
        refusedFor(plain.Post(kCheckPath, evil, check, kForm), "another host over http");
        refusedFor(tls.Post(kCheckPath, evil, check, kForm), "another host over https");
        // The answer's URL is the front's own address in the scheme the request came on.
        leadsTo(plain.Post(kCheckPath, check, kForm), "http://" + service.httpAddress(),
                "check over http");
        leadsTo(tls.Post(kCheckPath, check, kForm), "https://" + service.httpsAddress(),
                "check over https");
    }
    {
        // The application alone, without public addresses: its own listen address.
        LocalService service("", servicerunner::Front::None);
        httplib::Client plain("127.0.0.1", service.httpPort());
        // Even with a foreign Host, the URL uses the listen address.
        leadsTo(plain.Post(kCheckPath, evil, check, kForm), "http://" + service.httpAddress(),
                "check over http");
        noEvil(plain.Post(kCheckPath, evil, "cmd=bad", kForm), "a refused form");
        noEvil(plain.Get("/download/volumetta/", evil), "a page");
        noEvil(plain.Get("/nothing/here", evil), "a missing page");
    }
    {
        // The application alone as the front server reaches it, which tells the scheme the
        // client used.
        LocalService service("public_https_base = https://www.ombrane.example\n"
                             "public_http_base = http://www.ombrane.example:8080/\n"
                             "trust_front_server = yes\n",
                             servicerunner::Front::None);
        httplib::Client plain("127.0.0.1", service.httpPort());
        // X-Forwarded-Proto says https, so the https base is used; without it below, the http
        // base, its trailing slash dropped.
        leadsTo(plain.Post(kCheckPath,
                           {{"Host", "evil.example:80"}, {"X-Forwarded-Proto", "https"}}, check,
                           kForm),
                "https://www.ombrane.example", "check forwarded from https");
        leadsTo(plain.Post(kCheckPath, evil, check, kForm), "http://www.ombrane.example:8080",
                "check forwarded from http");
    }
}

// A form posted over a connection from `source` (any 127.x.y.z reaches loopback); the whole
// answer as it came, head and body.
std::string postFrom(const char* source, int port, const std::string& path,
                     const std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    // Any failed step closes the socket and throws.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(std::string("cannot connect from ") + source);
    }
    // Connection: close makes the service end the connection after its answer, which ends the read
    // loop below.
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                "Content-Type: " + kForm +
                                "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // Reads until the peer closes or an error occurs, keeping head and body together.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

TEST(Service, LimitsFeedbacksPerClientAddress) {
    LocalService service("feedback_per_hour = 2\n");
    const int port = service.httpPort();
    const std::string feedback = feedbackWith("feedback", "again");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(
            postFrom("127.0.0.1", port, kFeedbackPath, feedback).ends_with("\r\n\r\nOK\r\n"));
    for (int i = 0; i < 3; ++i) {
        const std::string refused = postFrom("127.0.0.1", port, kFeedbackPath, feedback);
        EXPECT_TRUE(refused.starts_with("HTTP/1.1 429")) << refused;
        EXPECT_TRUE(refused.ends_with("\r\n\r\nERROR: too many feedbacks from this address; "
                                      "please try again in an hour\r\n"))
            << refused;
    }
    // A header naming another client changes nothing: the front server sets it.
    httplib::Client client("127.0.0.1", port);
    auto viaHeader = client.Post(kFeedbackPath, {{"X-Real-IP", "203.0.113.9"}}, feedback, kForm);
    ASSERT_TRUE(viaHeader);
    EXPECT_EQ(viaHeader->status, 429);
    // Another client, and checks from the same one, are served as ever.
    EXPECT_TRUE(postFrom("127.0.0.2", port, kFeedbackPath, feedback).ends_with("\r\n\r\nOK\r\n"));
    EXPECT_NE(postFrom("127.0.0.1", port, kCheckPath, checkWith("version", "2.0"))
                  .find("<version>2.1</version>"),
              std::string::npos);
    EXPECT_EQ(query(service.database(), "SELECT COUNT(*) FROM feedback"), (Rows{{"3"}}));

    // The application alone as the front server reaches it: the client is the one it names.
    LocalService fronted("feedback_per_hour = 1\npublic_http_base = http://127.0.0.1\n"
                         "trust_front_server = yes\n",
                         servicerunner::Front::None);
    httplib::Client front("127.0.0.1", fronted.httpPort());
    // Trusted, X-Real-IP is the client and the limit is 1: a second from .5 is refused, .6 is
    // another client, and the two IPv6 addresses share their first 64 bits, so the second is
    // refused.
    for (const auto& [address, status] : {std::pair{"203.0.113.5", 200},
                                          {"203.0.113.5", 429},
                                          {"203.0.113.6", 200},
                                          {"2001:db8::1", 200},
                                          {"2001:db8::2", 429}}) {
        auto res = front.Post(kFeedbackPath, {{"X-Real-IP", address}}, feedback, kForm);
        ASSERT_TRUE(res) << address;
        EXPECT_EQ(res->status, status) << address << ": " << res->body;
    }
}

// A small limit fills quickly: feedback is then refused and checks answered without a record.
TEST(Service, StopsStoringAtTheDatabaseLimit) {
    // feedback_per_hour = 0 turns the rate limit off, so only the database limit can refuse.
    LocalService service("database_limit = 64K\nfeedback_per_hour = 0\n");
    const std::string feedback = feedbackWith("feedback", std::string(9000, 'x'));
    int accepted = 0;
    std::optional<httplib::Response> refused;
    // Posts until the first refusal, at most 20 times; 20 feedbacks of 9000 bytes would be far
    // beyond 64 KiB.
    for (int i = 0; i < 20 && !refused; ++i) {
        auto res = post(service, kFeedbackPath, feedback);
        ASSERT_TRUE(res);
        if (res->body == "OK\r\n")
            ++accepted;
        else
            refused = *res;
    }
    ASSERT_TRUE(refused) << "64 KiB held " << accepted << " feedbacks of 9000 bytes";
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(refused->status, 507);
    EXPECT_EQ(refused->body,
              "ERROR: the service takes no more feedback for now; please try again later\r\n");

    // The refused feedback added no row.
    EXPECT_EQ(storedRecords(service), accepted);
    auto again = post(service, kFeedbackPath, feedback);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 507);
    // Checks are still answered once storing has stopped.
    auto check = post(service, kCheckPath, checkWith("version", "2.0"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, 200);
    EXPECT_TRUE(check->body.starts_with("<version>2.1</version>\r\n<url>")) << check->body;
    EXPECT_EQ(query(service.database(), "SELECT COUNT(*) FROM feedback"),
              (Rows{{std::to_string(accepted)}}));
    // page_count times page_size is the database file's size, which must stay within the 64 KiB
    // limit.
    const Rows size = query(service.database(), "SELECT page_count * page_size FROM "
                                                "pragma_page_count(), pragma_page_size()");
    EXPECT_LE(std::stoll(size[0][0]), 64 * 1024);
}

TEST(Service, ServesTheWebSitesPages) {
    // The version holds "<" and ">", which the download page must show escaped.
    LocalService service("published_version = 2.1 <beta>\n");
    httplib::SSLClient client("127.0.0.1", service.httpsPort());
    client.set_ca_cert_path(service.caFile().c_str());
    client.enable_server_certificate_verification(true);
    for (const char* path :
         {"/", "/help/volumetta/", "/download/volumetta/", "/blog/credits-and-acknowledgements/",
          "/blog/how-to-uninstall-ombrane-software/"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
        EXPECT_TRUE(res->body.starts_with("<!DOCTYPE html>")) << path;
    }
    auto download = client.Get("/download/volumetta/");
    ASSERT_TRUE(download);
    EXPECT_NE(download->body.find("2.1 &lt;beta&gt;"), std::string::npos) << download->body;

    // Only known paths answer; any other .php path is 404.
    auto missing = client.Get("/php/other.php");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(Service, ServesThePicturesOfItsScreenshotFolderAndNothingElse) {
    fixtures::TempDir pictures;
    // png is the 8 bytes given followed by 300 zero bytes, and must come back unchanged.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0');
    std::ofstream(pictures.path() + "/gadget.png", std::ios::binary) << png;
    // A file in the folder that is not a picture.
    std::ofstream(pictures.path() + "/notes.txt") << "not a picture";
    LocalService service("screenshots = " + pictures.path() + "\n");
    httplib::Client client("127.0.0.1", service.httpPort());
    auto shot = client.Get("/volumetta/screenshots/gadget.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->status, 200);
    EXPECT_EQ(shot->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(shot->body, png);
    // 404 for a missing file, a non-picture, an encoded or plain ".." step, and a name in other
    // case, so names match exactly.
    for (const char* path :
         {"/volumetta/screenshots/missing.png", "/volumetta/screenshots/notes.txt",
          "/volumetta/screenshots/..%2Fservice.sqlite", "/volumetta/screenshots/../gadget.png",
          "/volumetta/screenshots/GADGET.png"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST(Service, KeepsItsCertificateAndRecordsAcrossRestarts) {
    servicerunner::TempDir folder;
    std::string certificate;
    {
        // Both services use folder, so the second starts from the first's certificate and
        // database.
        LocalService first(folder, "");
        certificate = readFile(first.caFile());
        ASSERT_TRUE(certificate.starts_with("-----BEGIN CERTIFICATE-----")) << certificate;
        auto res =
            post(first, "/php/feedback.php", "cmd=feedback&appname=A&version=2.0&feedback=first");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "OK\r\n");
    }
    LocalService second(folder, "");
    // The certificate made on the first start is reused byte for byte.
    EXPECT_EQ(readFile(second.caFile()), certificate);
    auto res =
        post(second, "/php/feedback.php", "cmd=feedback&appname=A&version=2.0&feedback=second");
    ASSERT_TRUE(res);
    // ORDER BY id shows the first service's row kept ahead of the second's.
    EXPECT_EQ(query(second.database(), "SELECT feedback FROM feedback ORDER BY id"),
              (Rows{{"first"}, {"second"}}));
}

TEST(Service, StopsWithAClearMessageOnABadConfiguration) {
    struct Case {
        std::string config;
        const char* message;
    };
    const Case cases[] = {
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\n",
         "\"database\" is required"},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\n"
         "database = db\ncertificate = missing.pem\nprivate_key = missing.key\n"
         "https_listen = 127.0.0.1:0\n",
         "cannot use the certificate"},
        // TLS is the front server's: the application makes no certificate of its own.
        {"https_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\ndatabase = db\n",
         "https_listen needs \"certificate\""},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\ndatabase = db\n"
         "trust_front_server = yes\n",
         "public_https_base or public_http_base is required"},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\n"
         "database = no/such/folder/db\n",
         "cannot open the database"},
    };
    for (const Case& c : cases) {
        // Each bad configuration must end the process with exit code 1 and name the problem in its
        // output.
        const servicerunner::Outcome o = servicerunner::runExpectingFailure(c.config);
        EXPECT_EQ(o.exitCode, 1) << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

// The records hold e-mail addresses.
TEST(Service, TheDatabaseIsReadableByItsOwnerOnly) {
    LocalService service;
    struct stat st {};
    ASSERT_EQ(::stat(service.database().c_str(), &st), 0);
    // Only the owner's read and write bits may be set, 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Returns a socket connected to loopback on port, which the caller closes.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    return fd;
}

// Clients that trickle their request a byte every 3 s (on the HTTPS listener, the first
// bytes of a TLS handshake), and TLS connections that never say anything, sixteen of each
// kind: a normal check and a normal feedback are still answered within 2 s.
TEST(Service, SlowAndStalledClientsHoldNobodyUp) {
    LocalService service;
    std::vector<int> trickling;
    std::vector<int> silent;
    // 48 idle connections: for each i, a trickling plain one, a trickling TLS one and a silent TLS
    // one.
    for (int i = 0; i < 16; ++i) {
        trickling.push_back(connectTo(service.httpPort()));
        trickling.push_back(connectTo(service.httpsPort()));
        silent.push_back(connectTo(service.httpsPort()));
    }
    const char http[] = "POST /php/check2.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const char tls[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        // Each round sends byte at % size of its text to every trickling socket, plain text at
        // even indices and TLS bytes at odd ones, so no request ever completes.
        for (std::size_t at = 0; !stop; ++at) {
            for (std::size_t i = 0; i < trickling.size(); ++i) {
                const char* text = i % 2 == 0 ? http : tls;
                const std::size_t size = i % 2 == 0 ? sizeof http - 1 : sizeof tls - 1;
                ::send(trickling[i], text + at % size, 1, MSG_NOSIGNAL);
            }
            // Waits 3 s in 100 ms steps, so stop is noticed within 100 ms.
            for (int step = 0; step < 30 && !stop; ++step)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Half a second lets the first bytes reach the service before the real requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const auto client = platform::createHttpClient(service.caFile());
    // The answer, or what went wrong, and how long it took.
    auto timed = [](auto f) {
        const auto start = std::chrono::steady_clock::now();
        std::string answer;
        try {
            answer = f();
        } catch (const std::exception& e) {
            answer = e.what();
        }
        return std::make_pair(answer, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start));
    };
    const auto [check, checkTime] = timed([&] {
        return postForm("https://" + service.httpsAddress() + "/php/check2.php",
                        {"cmd=check", "appname=OMBRANE - Volumetta", "version=2.0", "os=Linux",
                         "local=xx", "guid=", "howmany=1"},
                        kCheckTimeoutMs, *client);
    });
    const auto [feedback, feedbackTime] = timed([&] {
        return postForm("http://" + service.httpAddress() + "/php/feedback.php",
                        {"cmd=feedback", "appname=A", "version=2.0", "feedback=slow day"},
                        kFeedbackTimeoutMs, *client);
    });
    // Stop and join before closing, so the thread never sends on a closed descriptor.
    stop = true;
    trickle.join();
    for (int fd : trickling)
        ::close(fd);
    for (int fd : silent)
        ::close(fd);
    EXPECT_NE(check.find("<version>2.1</version>"), std::string::npos) << check;
    EXPECT_EQ(feedback, "OK\r\n");
    // Each real request must be answered within 2 s despite the 48 idle connections.
    EXPECT_LT(checkTime.count(), 2000);
    EXPECT_LT(feedbackTime.count(), 2000);
    std::cout << "check answered in " << checkTime.count() << " ms, feedback in "
              << feedbackTime.count() << " ms\n";
}

} // namespace
