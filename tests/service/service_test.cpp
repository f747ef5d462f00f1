// The service as a process on loopback, asked with a plain HTTP client that can send what
// the program never would.

#include "online/loopback.h"
#include "online/service.h"
#include "platform/httpclient.h"
#include "servicerunner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using servicerunner::LocalService;
using servicerunner::query;
using Rows = std::vector<std::vector<std::string>>;

constexpr char kForm[] = "application/x-www-form-urlencoded";

// The service refuses a body that is too large as soon as it has read the head, while the
// client may still be writing the rest; that write then fails instead of ending the test.
[[maybe_unused]] const bool kWritesToAClosedPeerFail = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

httplib::Result post(const LocalService& s, const std::string& path, const std::string& body,
                     const std::string& type = kForm) {
    httplib::Client client("127.0.0.1", s.httpPort());
    return client.Post(path, body, type);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Service, AnswersACheckWithFourTaggedLines) {
    LocalService service("download_url = https://downloads.example/volumetta\n");
    const std::string identity = "&appname=OMBRANE+-+Volumetta&os=Linux&local=xx&guid=abc&howmany=";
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
    EXPECT_EQ(query(service.database(), "SELECT (SELECT COUNT(*) FROM checks) + "
                                        "(SELECT COUNT(*) FROM feedback)"),
              (Rows{{"0"}}));
}

TEST(Service, StoresFeedbackVerbatimAndRefusesBodiesOver64KiB) {
    LocalService service;
    const std::string prefix = "cmd=feedback&appname=A&version=2.0&feedback=";
    // Quotes and SQL reach the table as text; a missing email is NULL, an empty one empty.
    auto sql =
        post(service, "/php/feedback.php", prefix + "x%27%29%3B+DROP+TABLE+feedback%3B--&email=");
    ASSERT_TRUE(sql);
    EXPECT_EQ(sql->body, "OK\r\n");

    const std::string fits = prefix + std::string(256 * 1024 - prefix.size(), 'a');
    auto atLimit = post(service, "/php/feedback.php", fits);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->body, "OK\r\n");

    // The longest feedback a user can write: 10000 characters of four bytes each.
    std::string longest = prefix;
    for (int i = 0; i < 10000; ++i)
        longest += "%F0%9F%98%80";
    auto emoji = post(service, "/php/feedback.php", longest);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->body, "OK\r\n");

    auto tooLarge = post(service, "/php/feedback.php", fits + "a");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_TRUE(tooLarge->body.starts_with("ERROR: ")) << tooLarge->body;

    // Sent in chunks, without a length up front.
    httplib::Client client("127.0.0.1", service.httpPort());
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

    EXPECT_EQ(query(service.database(), "SELECT feedback, email, length(feedback) FROM feedback"),
              (Rows{{"x'); DROP TABLE feedback;--", "", "27"},
                    {std::string(256 * 1024 - prefix.size(), 'a'), "<null>",
                     std::to_string(256 * 1024 - prefix.size())},
                    {[] {
                         std::string text;
                         for (int i = 0; i < 10000; ++i)
                             text += "\xF0\x9F\x98\x80";
                         return text;
                     }(),
                     "<null>", "10000"}}));
}

TEST(Service, ServesTheWebSitesPages) {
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

    auto missing = client.Get("/php/other.php");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(Service, ServesThePicturesOfItsScreenshotFolderAndNothingElse) {
    fixtures::TempDir pictures;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0');
    std::ofstream(pictures.path() + "/gadget.png", std::ios::binary) << png;
    std::ofstream(pictures.path() + "/notes.txt") << "not a picture";
    LocalService service("screenshots = " + pictures.path() + "\n");
    httplib::Client client("127.0.0.1", service.httpPort());
    auto shot = client.Get("/volumetta/screenshots/gadget.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->status, 200);
    EXPECT_EQ(shot->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(shot->body, png);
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
        LocalService first(folder, "");
        certificate = readFile(first.caFile());
        ASSERT_TRUE(certificate.starts_with("-----BEGIN CERTIFICATE-----")) << certificate;
        auto res =
            post(first, "/php/feedback.php", "cmd=feedback&appname=A&version=2.0&feedback=first");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "OK\r\n");
    }
    LocalService second(folder, "");
    EXPECT_EQ(readFile(second.caFile()), certificate);
    auto res =
        post(second, "/php/feedback.php", "cmd=feedback&appname=A&version=2.0&feedback=second");
    ASSERT_TRUE(res);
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
         "public_https_base and public_http_base are required"},
        {"http_listen = 127.0.0.1:0\npublished_version = 2\ndownload_url = /\n"
         "database = no/such/folder/db\n",
         "cannot open the database"},
    };
    for (const Case& c : cases) {
        const servicerunner::Outcome o = servicerunner::runExpectingFailure(c.config);
        EXPECT_EQ(o.exitCode, 1) << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

// The application alone, reached as nginx reaches it: the download address is the public one
// of the scheme the front server names, whatever Host the client wrote.
TEST(Service, BehindTheFrontTheDownloadAddressIsThePublicOne) {
    LocalService app("public_https_base = https://www.ombrane.example\n"
                     "public_http_base = http://www.ombrane.example:8080\n"
                     "trust_front_server = yes\n",
                     servicerunner::Front::None);
    httplib::Client client("127.0.0.1", app.httpPort());
    const std::string check = "cmd=check&appname=A&version=2.0&os=Linux&local=xx&guid=&howmany=1";
    const std::pair<const char*, const char*> cases[] = {
        {"https", "https://www.ombrane.example/download/volumetta/"},
        {"http", "http://www.ombrane.example:8080/download/volumetta/"},
        {"gopher", "http://www.ombrane.example:8080/download/volumetta/"},
    };
    for (const auto& [scheme, url] : cases) {
        auto res =
            client.Post("/php/check2.php",
                        {{"Host", "evil.example:80"}, {"X-Forwarded-Proto", scheme}}, check, kForm);
        ASSERT_TRUE(res) << scheme;
        EXPECT_NE(res->body.find(std::string("<url>") + url + "</url>"), std::string::npos)
            << scheme << ": " << res->body;
    }
}

// The records hold e-mail addresses.
TEST(Service, TheDatabaseIsReadableByItsOwnerOnly) {
    LocalService service;
    struct stat st {};
    ASSERT_EQ(::stat(service.database().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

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
    for (int i = 0; i < 16; ++i) {
        trickling.push_back(connectTo(service.httpPort()));
        trickling.push_back(connectTo(service.httpsPort()));
        silent.push_back(connectTo(service.httpsPort()));
    }
    const char http[] = "POST /php/check2.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const char tls[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (std::size_t at = 0; !stop; ++at) {
            for (std::size_t i = 0; i < trickling.size(); ++i) {
                const char* text = i % 2 == 0 ? http : tls;
                const std::size_t size = i % 2 == 0 ? sizeof http - 1 : sizeof tls - 1;
                ::send(trickling[i], text + at % size, 1, MSG_NOSIGNAL);
            }
            for (int step = 0; step < 30 && !stop; ++step)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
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
    stop = true;
    trickle.join();
    for (int fd : trickling)
        ::close(fd);
    for (int fd : silent)
        ::close(fd);
    EXPECT_NE(check.find("<version>2.1</version>"), std::string::npos) << check;
    EXPECT_EQ(feedback, "OK\r\n");
    EXPECT_LT(checkTime.count(), 2000);
    EXPECT_LT(feedbackTime.count(), 2000);
    std::cout << "check answered in " << checkTime.count() << " ms, feedback in "
              << feedbackTime.count() << " ms\n";
}

} // namespace
