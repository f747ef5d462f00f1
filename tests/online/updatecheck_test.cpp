// The update check against the real service on loopback, with its state in a real file and
// a clock that the test sets; and the plain rules it is built from.

#include "fixtures.h"
#include "loopback.h"
#include "online/service.h"
#include "online/updatecheck.h"
#include "platform/httpclient.h"
#include "platform/locale.h"
#include "platform/profilestore.h"
#include "platform/statestore.h"
#include "platform/systeminfo.h"
#include "servicerunner.h"

#include <QDate>
#include <QLocale>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>

namespace {

using servicerunner::LocalService;
using servicerunner::query;
using servicerunner::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Tests move date forward to cross into a new day without waiting.
struct SetClock : public platform::Clock {
    platform::LocalDate date{2025, 3, 14};
    platform::LocalDate today() const override { return date; }
};

// The machine's facts, with a machine id that cannot be read.
struct UnreadableMachineId : public platform::SystemInfo {
    // OS and locale come from the real machine, so only the guid differs from what a normal run
    // sends.
    std::string osDescription() const override { return platform::systemInfo().osDescription(); }
    std::string localeCode() const override { return platform::systemInfo().localeCode(); }
    std::string machineGuid() const override {
        throw std::runtime_error("the machine id is unusable");
    }
};

// Answers every plain-HTTP post with `body`. A TLS hello is met by closing the connection:
// asked over HTTPS, it was reached and failed the handshake.
struct AnswerServer {
    // The socket is listening before the thread starts, so a check may connect as soon as the
    // constructor returns.
    explicit AnswerServer(std::string body)
        : fd_(loopback::listeningSocket(8)), body_(std::move(body)) {
        thread_ = std::thread([this] { serve(); });
    }
    // shutdown makes the blocked accept4 fail so serve returns and join can finish. The descriptor
    // is closed only after join, so the thread never touches a closed descriptor.
    ~AnswerServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;
    // This is an address with no scheme, in the form the checker expects for either place.
    std::string own() const {
        return "127.0.0.1:" + std::to_string(loopback::portOf(fd_)) + "/php/check2.php";
    }
    // Its place for plain HTTP, with no one on the HTTPS place: the check falls back to it.
    ServiceAddress address() const {
        return {"127.0.0.1:" + std::to_string(loopback::closedPort()) + "/php/check2.php", own()};
    }
    // Its place for both schemes, as someone on the way would answer.
    ServiceAddress onBothSchemes() const { return {own(), own()}; }
    // Only requests that did not begin with a TLS handshake byte are counted. A test that sends
    // only HTTPS can therefore prove that nothing went out in clear.
    int plainRequests() const { return plainRequests_; }

private:
    // Connections are handled one at a time until accept4 fails. Each one is read until it is
    // complete, until 5 seconds pass without data, or until the peer closes. Only a plain request
    // gets the fixed answer.
    void serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            std::string request;
            char buffer[4096];
            pollfd p{c, POLLIN, 0};
            while (!complete(request) && ::poll(&p, 1, 5000) > 0) {
                const ssize_t n = ::read(c, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // A first byte of 0x16 is the TLS handshake record type. Closing without a reply makes
            // the TLS client fail after it has reached someone. An empty read, where the peer sent
            // nothing, also gets no reply.
            if (!request.empty() && request[0] != '\x16') {
                ++plainRequests_;
                const std::string response =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                    "Content-Length: " +
                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
                ::send(c, response.data(), response.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }
    // A TLS hello is complete at once, since it will not be answered anyway. An HTTP request is
    // complete when the headers have ended and Content-Length bytes of body have arrived. For
    // example, with the blank line found at 100 and a length of 20, it needs 124 bytes.
    static bool complete(const std::string& request) {
        if (!request.empty() && request[0] == '\x16')
            return true;
        const auto head = request.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        const auto length = request.find("Content-Length: ");
        // Only a Content-Length found before the end of the headers counts; a "not found" result
        // is larger than head, so the body length is taken as 0.
        const std::size_t body =
            length < head ? std::stoul(request.substr(length + 16)) : std::size_t{0};
        return request.size() >= head + 4 + body;
    }

    int fd_;
    std::string body_;
    // This is atomic because serve increments it on its own thread while the test thread reads it.
    std::atomic<int> plainRequests_{0};
    std::thread thread_;
};

// Only the picture is set; month and day names and the zero digit keep their defaults.
platform::DateFormat format(const std::string& picture) {
    platform::DateFormat f;
    f.picture = picture;
    return f;
}

// Each test gets a fresh folder with state.ini in it, a clock set to 14 March 2025 and the
// "dd.MM.yyyy" short date. The stored LastUpdateCheck therefore reads "14.03.2025". system is a
// pointer so a test can swap in UnreadableMachineId before it calls check.
struct UpdateCheckTest : public ::testing::Test {
    TempDir dir;
    std::string stateFile = dir.path() + "/state.ini";
    SetClock clock;
    platform::DateFormat shortDate = format("dd.MM.yyyy");
    std::string appCaption = "OMBRANE - Volumetta";
    const platform::SystemInfo* system = &platform::systemInfo();

    struct Outcome {
        std::shared_ptr<CheckResult> result;
        bool failed = false;
        // This needs a result, which every check overload provides.
        bool notice() const { return result->updateAvailable; }
    };

    // The check runs synchronously on the test thread through execute. The EXPECT confirms that
    // the result's failed flag agrees with the checker's own.
    Outcome check(const ServiceAddress& address, const platform::HttpClient& http) {
        auto result = std::make_shared<CheckResult>();
        UpdateCheck checker({appCaption, "2.0", stateFile, address, shortDate},
                            {http, *system, clock, platform::profileStore()}, result);
        checker.execute();
        EXPECT_EQ(result->failed, checker.failed());
        return {result, checker.failed()};
    }
    Outcome check(const LocalService& service) {
        // The client trusts the local service's CA file, and kCheckPath is appended to both of its
        // places.
        const auto http = platform::createHttpClient(service.caFile());
        return check({service.httpsAddress() + kCheckPath, service.httpAddress() + kCheckPath},
                     *http);
    }
    Outcome check(const AnswerServer& server) {
        // The server's HTTPS place is a closed port, so this uses the default client and ends at
        // the server's plain place.
        return check(server.address(), platform::httpClient());
    }

    std::string stored(const char* key) const {
        // "<absent>" tells a missing key apart from one stored empty.
        return platform::profileStore().readString(stateFile, "Settings", key, "<absent>");
    }
    void store(const char* key, const std::string& value) const {
        // ASSERT_TRUE in a void helper ends only the helper, not the test.
        ASSERT_TRUE(platform::profileStore().writeString(stateFile, "Settings", key, value));
    }
    static Rows howmanySent(const LocalService& service) {
        // There is one row per request the service received, in arrival order, with the HowMany
        // value each request carried.
        return query(service.database(), "SELECT howmany FROM checks ORDER BY id");
    }
};

// With no state file, the first run sends the machine's identity with howmany 1, announces the
// published 2.1 and writes every counter. ShowUpdate is left unwritten.
TEST_F(UpdateCheckTest, FirstRunSendsTheIdentityAndAnnouncesThePublishedVersion) {
    LocalService service;
    const Outcome first = check(service);

    EXPECT_FALSE(first.failed);
    EXPECT_TRUE(first.notice());
    EXPECT_EQ(first.result->showUpdateValue, 1);
    EXPECT_EQ(first.result->serverVersion, "2.1");
    const std::string url = "https://" + service.httpsAddress() + "/download/volumetta/";
    EXPECT_EQ(first.result->downloadUrl, url);
    ASSERT_TRUE(first.result->updateState);
    EXPECT_EQ(first.result->updateState->fileName(), stateFile);

    EXPECT_EQ(query(service.database(), "SELECT appname, version, os, local, guid, howmany "
                                        "FROM checks"),
              (Rows{{appCaption, "2.0", system->osDescription(), system->localeCode(),
                     system->machineGuid(), "1"}}));
    EXPECT_EQ(stored("HowMany"), "1");
    EXPECT_EQ(stored("InstalledVersion"), "2.0");
    EXPECT_EQ(stored("LastUpdateCheck"), "14.03.2025");
    EXPECT_EQ(stored("LastUpdateCheckCount"), "1");
    EXPECT_EQ(stored("CurrentVersion"), "2.1");
    // The address is not kept readable in the file, but comes back whole.
    EXPECT_EQ(stored("CurrentURL").find("download"), std::string::npos);
    EXPECT_EQ(unscrambleText(stored("CurrentURL")), url);
    EXPECT_EQ(stored("ShowUpdate"), "<absent>");
}

// A day allows five requests and the sixth start sends none. The notice shows only on the first
// three starts, though starts 4 and 5 still ask and learn the version. HowMany counts all six
// starts, while LastUpdateCheckCount stops at 5.
TEST_F(UpdateCheckTest, SixStartsOnOneDayThenOneAfterMidnight) {
    LocalService service;
    const bool notices[] = {true, true, true, false, false, false};
    for (int start = 1; start <= 6; ++start) {
        const Outcome outcome = check(service);
        EXPECT_EQ(outcome.notice(), notices[start - 1]) << "start " << start;
        EXPECT_EQ(stored("HowMany"), std::to_string(start));
        EXPECT_EQ(stored("LastUpdateCheckCount"), std::to_string(std::min(start, 5)));
        EXPECT_EQ(howmanySent(service).size(), static_cast<std::size_t>(std::min(start, 5)));
        // Start 6 sends nothing and so learns nothing.
        EXPECT_EQ(outcome.result->serverVersion, start <= 5 ? "2.1" : "");
    }
    EXPECT_EQ(howmanySent(service), (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));

    // A minute after midnight is the first check of the new day.
    clock.date = {2025, 3, 15};
    const Outcome next = check(service);
    EXPECT_TRUE(next.notice());
    EXPECT_EQ(stored("LastUpdateCheck"), "15.03.2025");
    EXPECT_EQ(stored("LastUpdateCheckCount"), "1");
    // The seventh start overall sends howmany 7, so the run count does not restart with the day.
    EXPECT_EQ(howmanySent(service).back(), std::vector<std::string>{"7"});
}

// The stored date is compared as text in the current picture. "14.03.2025" never equals
// "2025-03-14", so a new format reads as a new day and the day count restarts at 1.
TEST_F(UpdateCheckTest, AChangedDateFormatStartsTheDayCountAgain) {
    LocalService service;
    store("LastUpdateCheck", "14.03.2025");
    store("LastUpdateCheckCount", "5");
    EXPECT_FALSE(check(service).notice());
    EXPECT_TRUE(howmanySent(service).empty());

    shortDate = format("yyyy-MM-dd");
    EXPECT_TRUE(check(service).notice());
    EXPECT_EQ(stored("LastUpdateCheck"), "2025-03-14");
    EXPECT_EQ(stored("LastUpdateCheckCount"), "1");
    EXPECT_EQ(howmanySent(service).size(), 1u);
}

// Neither a negative nor a non-numeric count earns extra requests; each case gets exactly five and
// leaves the count at 5. Removing the file first makes every case start from defaults apart from
// the two keys.
TEST_F(UpdateCheckTest, AMalformedDayCountStillAllowsOnlyFiveRequests) {
    LocalService service;
    for (const char* count : {"-20", "five"}) {
        std::filesystem::remove(stateFile);
        store("LastUpdateCheck", "14.03.2025");
        store("LastUpdateCheckCount", count);
        const std::size_t before = howmanySent(service).size();
        for (int start = 1; start <= 6; ++start)
            check(service);
        EXPECT_EQ(howmanySent(service).size(), before + 5) << count;
        EXPECT_EQ(stored("LastUpdateCheckCount"), "5") << count;
    }
}

// A stored 0 stops both the request and the notice, and 2 asks but shows nothing. A value that is
// not a number reads as 1. The stored text itself is never rewritten. The state is left from the
// day before with a count of 4, so a request that goes out resets the date to today and the count
// to 1.
TEST_F(UpdateCheckTest, ShowUpdateGatesTheRequestAndTheNotice) {
    struct Case {
        const char* stored;
        int value;
        bool sent;
        bool notice;
    };
    const Case cases[] = {
        {"0", 0, false, false},
        {"1", 1, true, true},
        {"2", 2, true, false},  // asks, but only 1 may show the notice
        {"yes", 1, true, true}, // malformed: the default
    };
    LocalService service;
    for (const Case& c : cases) {
        std::filesystem::remove(stateFile);
        store("ShowUpdate", c.stored);
        store("LastUpdateCheck", "13.03.2025");
        store("LastUpdateCheckCount", "4");
        const std::size_t before = howmanySent(service).size();
        const Outcome outcome = check(service);
        EXPECT_EQ(outcome.result->showUpdateValue, c.value) << c.stored;
        EXPECT_EQ(howmanySent(service).size(), before + (c.sent ? 1 : 0)) << c.stored;
        EXPECT_EQ(outcome.notice(), c.notice) << c.stored;
        // The run is counted either way; the day only when a request went out.
        EXPECT_EQ(stored("HowMany"), "1") << c.stored;
        EXPECT_EQ(stored("InstalledVersion"), "2.0") << c.stored;
        EXPECT_EQ(stored("LastUpdateCheck"), c.sent ? "14.03.2025" : "13.03.2025") << c.stored;
        EXPECT_EQ(stored("LastUpdateCheckCount"), c.sent ? "1" : "4") << c.stored;
        EXPECT_EQ(stored("ShowUpdate"), c.stored) << c.stored;
    }
}

// HowMany grows only when InstalledVersion equals "2.0" exactly as text. A different or empty
// version, or a count that is negative or not a number, restarts it at 1. At the largest int it
// stays put. The request carries the same count that is stored.
TEST_F(UpdateCheckTest, TheRunCountStartsAgainForEveryNewVersion) {
    struct Case {
        const char* installed;
        const char* howMany;
        const char* counted;
    };
    const Case cases[] = {
        {"1.9", "41", "1"},
        {"", "41", "1"},
        {"2.00", "41", "1"}, // exact text only
        {"2.0", "41", "42"},
        {"2.0", "-7", "1"},
        {"2.0", "many", "1"},
        {"2.0", "2147483647", "2147483647"}, // the count stops rather than wraps
    };
    LocalService service;
    for (const Case& c : cases) {
        std::filesystem::remove(stateFile);
        store("InstalledVersion", c.installed);
        store("HowMany", c.howMany);
        check(service);
        EXPECT_EQ(stored("HowMany"), c.counted) << c.installed << " " << c.howMany;
        EXPECT_EQ(howmanySent(service).back(), std::vector<std::string>{c.counted});
        EXPECT_EQ(stored("InstalledVersion"), "2.0");
    }
}

TEST_F(UpdateCheckTest, PlainHttpOnlyWhereNoOneAnswersHttps) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    const std::string closed = "127.0.0.1:" + std::to_string(loopback::closedPort());
    const Outcome outcome = check({closed + kCheckPath, service.httpAddress() + kCheckPath}, *http);
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(outcome.notice());
    EXPECT_EQ(outcome.result->downloadUrl,
              "http://" + service.httpAddress() + "/download/volumetta/");
    EXPECT_EQ(howmanySent(service), Rows{{"1"}});

    // A certificate nobody vouches for: someone answered HTTPS, so nothing goes in clear,
    // though the same service would answer there.
    const Outcome untrusted =
        check({service.httpsAddress() + kCheckPath, service.httpAddress() + kCheckPath},
              platform::httpClient());
    EXPECT_TRUE(untrusted.failed);
    EXPECT_FALSE(untrusted.notice());
    EXPECT_EQ(howmanySent(service), Rows{{"1"}});

    // Someone on the way who fails every handshake and answers in clear gets no request in
    // clear, and what it would announce is never shown.
    AnswerServer intruder("<version>9.9</version>\r\n<url>https://attacker.example/setup</url>"
                          "\r\n<released>x</released>\r\n<result>1</result>\r\n");
    const Outcome onPath = check(intruder.onBothSchemes(), platform::httpClient());
    EXPECT_TRUE(onPath.failed);
    EXPECT_FALSE(onPath.notice());
    EXPECT_EQ(intruder.plainRequests(), 0);
    EXPECT_EQ(stored("CurrentVersion"), outcome.result->serverVersion);
}

TEST_F(UpdateCheckTest, AnAnswerInClearLeadsOnlyToTheMakersHost) {
    const std::string head = "<version>9.9</version>\r\n<url>";
    const std::string tail = "</url>\r\n<released>x</released>\r\n<result>1</result>\r\n";
    const struct {
        std::string url;
        bool kept;
    } cases[] = {
        {"https://attacker.example/volumetta-9.9-setup", false},
        {"http://127.0.0.1.attacker.example/", false},
        {"http://127.0.0.1@attacker.example/", false},
        {"https://127.0.0.1:4443/download/volumetta/", true},
        {"http://127.0.0.1/download/volumetta/", true},
    };
    for (const auto& c : cases) {
        // Removing the file first keeps one case's stored URL from leaking into the next.
        std::filesystem::remove(stateFile);
        AnswerServer server(head + c.url + tail);
        const Outcome outcome = check(server);
        EXPECT_FALSE(outcome.failed) << c.url;
        EXPECT_EQ(outcome.result->downloadUrl, c.kept ? c.url : "") << c.url;
        EXPECT_EQ(unscrambleText(stored("CurrentURL")), c.kept ? c.url : "") << c.url;
    }
}

TEST_F(UpdateCheckTest, FailuresStoreNothingAndShowNothing) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    const std::string closed = "127.0.0.1:" + std::to_string(loopback::closedPort()) + "/p";

    // Unreachable on both schemes; then refused by the real service, which takes no text
    // that is not UTF-8 and answers "ERROR: ...".
    const Outcome unreachable = check({closed, closed}, *http);
    // The byte 0xFF never occurs in valid UTF-8, so the service refuses this caption.
    appCaption = "OMBRANE - \xff";
    const Outcome refused = check(service);
    for (const Outcome* outcome : {&unreachable, &refused}) {
        EXPECT_TRUE(outcome->failed);
        EXPECT_FALSE(outcome->notice());
        EXPECT_EQ(outcome->result->serverVersion, "");
        EXPECT_EQ(outcome->result->downloadUrl, "");
    }
    EXPECT_EQ(stored("CurrentVersion"), "<absent>");
    EXPECT_EQ(stored("CurrentURL"), "<absent>");
    EXPECT_TRUE(howmanySent(service).empty());
    // Both were counted requests all the same.
    EXPECT_EQ(stored("LastUpdateCheckCount"), "2");
}

TEST_F(UpdateCheckTest, AnswersAreReadByLinePosition) {
    struct Case {
        std::string answer;
        bool failed;
        bool notice;
        const char* version;
    };
    const std::string url = "<url>https://example.invalid/get</url>\r\n";
    const Case cases[] = {
        {"<version>3.0</version>\r\n" + url + "<released>x</released>\r\n<result>0</result>", false,
         true, "3.0"}, // "0" counts as "1"
        {"<version>3.0</version>\n" + url + "\n<result>1</result>\n<extra>y</extra>\n", false, true,
         "3.0"},
        {"<version>3.0</version>\r\n" + url + "<released>x</released>\r\n", true, false, ""},
        {"<version>3.0</version>\r\n" + url + "<released>x</released>\r\n<result>2</result>", true,
         false, ""},
        {"<version>3.0</version>\r\n" + url + "<released>x</released>\r\n<result> 1</result>", true,
         false, ""},
        {"ERROR\r\n" + url + "x\r\n<result>1</result>", true, false, ""},
        {"error: lower case is no refusal\r\n" + url + "x\r\n<result>1</result>", false, false, ""},
        {"<version></version>\r\n" + url + "x\r\n<result>1</result>", false, false, ""},
        {"", true, false, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(stateFile);
        AnswerServer server(c.answer);
        const Outcome outcome = check(server);
        EXPECT_EQ(outcome.failed, c.failed) << c.answer;
        EXPECT_EQ(outcome.notice(), c.notice) << c.answer;
        EXPECT_EQ(outcome.result->serverVersion, c.version) << c.answer;
        EXPECT_EQ(stored("CurrentVersion"), c.failed ? "<absent>" : c.version) << c.answer;
    }
}

// A version is announced when its text differs from "2.0" and, with the points removed, it is a
// whole 32-bit number. "2.0.0" therefore counts, "2.1a" does not, and "99999999.99" becomes
// 9999999999, which is too large. The published text is stored whether or not it is announced.
TEST_F(UpdateCheckTest, AnyOtherWholeNumberVersionIsAnnounced) {
    struct Case {
        const char* published;
        bool notice;
    };
    const Case cases[] = {
        {"3.0", true},  {"1.5", true},          {"2.0.0", true}, // differs as text
        {"2.0", false}, {"2.1a", false},        {"2.1-beta", false},
        {"-2.1", true}, {"99999999.99", false}, // beyond 32 bits once the points go
    };
    TempDir folder;
    for (const Case& c : cases) {
        // One service after the other on the same files, each asked before it stops.
        LocalService service(folder, std::string("published_version = ") + c.published + "\n");
        std::filesystem::remove(stateFile);
        const Outcome outcome = check(service);
        EXPECT_FALSE(outcome.failed) << c.published;
        EXPECT_EQ(outcome.notice(), c.notice) << c.published;
        EXPECT_EQ(stored("CurrentVersion"), c.published);
    }
}

// With the machine id unreadable, both checks reach the service, and both recorded rows have an
// empty guid with howmany 1 and then 2. Only the check that ended over plain HTTP succeeds; the
// one over HTTPS fails and stores no version.
TEST_F(UpdateCheckTest, AnUnreadableMachineIdIsForgottenOnlyByThePlainHttpFallBack) {
    UnreadableMachineId noId;
    system = &noId;
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());

    const Outcome overHttps = check(service);
    EXPECT_TRUE(overHttps.failed);
    EXPECT_FALSE(overHttps.notice());
    EXPECT_EQ(stored("CurrentVersion"), "<absent>");

    const std::string closed = "127.0.0.1:" + std::to_string(loopback::closedPort());
    const Outcome overHttp =
        check({closed + kCheckPath, service.httpAddress() + kCheckPath}, *http);
    EXPECT_FALSE(overHttp.failed);
    EXPECT_TRUE(overHttp.notice());
    EXPECT_EQ(query(service.database(), "SELECT guid, howmany FROM checks ORDER BY id"),
              (Rows{{"", "1"}, {"", "2"}}));
}

// An empty state path still sends the request, but the check then fails, has no updateState and
// writes nothing in the folder. A path inside a missing folder reads as defaults on every run, so
// both requests carry howmany 1 and the check succeeds.
TEST_F(UpdateCheckTest, WithoutAStateOfItsOwnTheCheckStillAsks) {
    LocalService service;
    // No folder for the state at all: nothing is read or written anywhere else, and the
    // request goes out, but the check counts as failed.
    stateFile.clear();
    const Outcome none = check(service);
    EXPECT_TRUE(none.failed);
    EXPECT_FALSE(none.notice());
    EXPECT_EQ(none.result->updateState, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A state that cannot be written reads as defaults and costs nothing else.
    stateFile = dir.path() + "/missing/state.ini";
    const Outcome unwritable = check(service);
    EXPECT_FALSE(unwritable.failed);
    EXPECT_TRUE(unwritable.notice());
    EXPECT_EQ(howmanySent(service), (Rows{{"1"}, {"1"}}));
}

// start runs the check on another thread and passes the result to the callback. The callback takes
// the mutex because it runs on the worker thread. The test waits up to 30 seconds for it, and a
// second start on the same worker throws logic_error. The plain place is empty, so only HTTPS is
// tried.
TEST_F(UpdateCheckTest, TheWorkerHandsItsResultOverOnceFromItsOwnThread) {
    LocalService service;
    const auto http = platform::createHttpClient(service.caFile());
    std::mutex mutex;
    std::condition_variable handedOver;
    std::vector<std::shared_ptr<CheckResult>> results;
    std::thread::id doneOn;
    UpdateCheckWorker worker;
    EXPECT_FALSE(worker.started());
    worker.start(
        {appCaption, "2.0", stateFile, {service.httpsAddress() + kCheckPath, ""}, shortDate},
        {*http, *system, clock, platform::profileStore()},
        [&](std::shared_ptr<CheckResult> result) {
            const std::lock_guard lock(mutex);
            results.push_back(std::move(result));
            doneOn = std::this_thread::get_id();
            handedOver.notify_all();
        });
    EXPECT_TRUE(worker.started());
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        handedOver.wait_for(lock, std::chrono::seconds(30), [&] { return !results.empty(); }));
    EXPECT_NE(doneOn, std::this_thread::get_id());
    EXPECT_TRUE(results[0]->updateAvailable);
    EXPECT_FALSE(results[0]->failed);
    EXPECT_EQ(results[0]->serverVersion, "2.1");
    ASSERT_TRUE(results[0]->updateState);
    EXPECT_EQ(storedShowUpdate(*results[0]->updateState), 1);
    lock.unlock();
    EXPECT_THROW(worker.start({}, {*http, *system, clock, platform::profileStore()}, {}),
                 std::logic_error);
}

// The end of the program: a check that waits on a service that never answers ends as soon as
// its requests are given up, and still hands over a failed result.
TEST_F(UpdateCheckTest, GivingUpTheRequestsEndsTheWorkerAtOnce) {
    // Connections wait in its backlog, never accepted, never answered.
    const int silent = loopback::listeningSocket(8);
    // The same silent socket serves as both places, so neither scheme ever gets an answer.
    const std::string address =
        "127.0.0.1:" + std::to_string(loopback::portOf(silent)) + "/php/check2.php";
    const auto http = platform::createHttpClient("");
    std::shared_ptr<CheckResult> handed;
    {
        UpdateCheckWorker worker;
        worker.start({appCaption, "2.0", stateFile, {address, address}, shortDate},
                     {*http, *system, clock, platform::profileStore()},
                     [&](std::shared_ptr<CheckResult> result) { handed = std::move(result); });
        // Most likely while the request waits; before it, the request fails at once all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // abandonRequests ends the waiting requests. The ASSERT after the block relies on the
        // callback having run by the time the worker has been destroyed.
        http->abandonRequests();
    }
    ::close(silent);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(handed->failed);
    EXPECT_FALSE(handed->updateAvailable);
}

// An absent ShowUpdate reads as 1, and storeShowUpdate writes "0" or "1".
TEST(ShowUpdate, IsStoredInTheChecksState) {
    TempDir dir;
    SettingsFile state(dir.path() + "/state.ini", platform::profileStore());
    EXPECT_EQ(storedShowUpdate(state), 1);
    storeShowUpdate(state, false);
    EXPECT_EQ(state.readString("Settings", "ShowUpdate", ""), "0");
    EXPECT_EQ(storedShowUpdate(state), 0);
    storeShowUpdate(state, true);
    EXPECT_EQ(storedShowUpdate(state), 1);
}

// Each byte becomes two upper-case hex digits, and any byte sequence comes back, including an
// embedded NUL and the empty text. The fixed seed makes the random texts the same on every run,
// with lengths from 0 to 39 code points.
TEST(ScrambleText, RoundTripsEveryUtf8Text) {
    std::vector<std::string> texts = {
        "",
        "h",
        "https://www.ombrane.example/download/volumetta/?a=1&b=%20#x",
        "caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80",
        std::string("nul\0inside", 10),
        std::string(4096, 'a'),
    };
    // Random code points from every plane, encoded as UTF-8.
    std::mt19937 random(20250314);
    std::uniform_int_distribution<std::uint32_t> codePoint(1, 0x10FFFF);
    for (int i = 0; i < 200; ++i) {
        std::string text;
        for (int n = 0; n < i % 40; ++n) {
            // Shifting right by 0–13 bits favours small values, so every UTF-8 length is well
            // represented. Zero and the surrogate range, which UTF-8 may not encode, are replaced
            // by 'x'.
            std::uint32_t c = codePoint(random) >> (random() % 14);
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
                c = 'x';
            // This is standard UTF-8 by range: below 0x80 takes one byte, below 0x800 two, below
            // 0x10000 three, and anything else four.
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (c >> 18));
                text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::string scrambled = scrambleText(text);
        ASSERT_EQ(scrambled.size(), 2 * text.size());
        EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(unscrambleText(scrambled), text);
    }
    EXPECT_EQ(scrambleText(""), "");
    // The same letter scrambles differently further on: the key runs on.
    EXPECT_NE(scrambleText("aaaa").substr(0, 2), scrambleText("aaaa").substr(6, 2));
}

TEST(ScrambleText, StoredAddressesStayReadableAcrossVersions) {
    // The seed and constants are fixed: an address stored by an earlier version must read back.
    const std::string stored = scrambleText("http://h/");
    EXPECT_EQ(unscrambleText(stored), "http://h/");
    // The exact text pins the scrambling constants.
    EXPECT_EQ(stored, "DD6D32B8F215C11338");
    // Lower-case digits, a trailing odd digit, and anything that is not hex.
    std::string lower = stored;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(unscrambleText(lower), "http://h/");
    EXPECT_EQ(unscrambleText(stored + "7"), "http://h/");
    EXPECT_EQ(unscrambleText("DD6DXX"), "");
    EXPECT_EQ(unscrambleText("7"), "");
}

// In the picture, d/dd and M/MM give numbers with or without padding. MMM/MMMM and ddd/dddd give
// the short and long names, yy gives two digits and yyyy four. Quoted text is copied as it is, and
// '' gives one quote mark. A run of y that is neither 2 nor 4 long splits into such tokens plus a
// literal y, so "yyy" gives "87y". yyyy pads, so 987 becomes "0987".
TEST(FormatDate, FollowsThePictureOfTheUsersShortDate) {
    platform::DateFormat names = format("");
    names.shortMonthNames[2] = "Mar";
    names.longMonthNames[2] = "March";
    names.shortDayNames[4] = "Fri";
    names.longDayNames[4] = "Friday";
    struct Case {
        const char* picture;
        platform::LocalDate date;
        const char* text;
    };
    const Case cases[] = {
        {"dd.MM.yyyy", {2025, 3, 4}, "04.03.2025"},
        {"M/d/yy", {2025, 3, 4}, "3/4/25"},
        {"d/M/yy", {2000, 12, 31}, "31/12/00"},
        {"yyyy. MM. dd.", {2025, 3, 14}, "2025. 03. 14."},
        {"d MMM yyyy", {2025, 3, 14}, "14 Mar 2025"},
        {"dddd, d MMMM yyyy", {2025, 3, 14}, "Friday, 14 March 2025"},
        {"ddd", {2025, 3, 14}, "Fri"},
        {"d.MM.yy '\xd0\xb3'.", {2025, 3, 14}, "14.03.25 \xd0\xb3."},
        {"'d''M' d", {2025, 3, 14}, "d'M 14"},
        {"''y yyyyy", {2025, 3, 14}, "'y 2025y"},
        {"yyy", {987, 1, 1}, "87y"},
        {"yyyy", {987, 1, 1}, "0987"},
    };
    for (const Case& c : cases) {
        names.picture = c.picture;
        EXPECT_EQ(formatDate(c.date, names), c.text) << c.picture;
    }
    platform::DateFormat arabic = format("d/M/yyyy");
    // Each ASCII digit is replaced by the code point that many steps past zeroDigit, written as
    // UTF-8.
    arabic.zeroDigit = U'\u0660';
    EXPECT_EQ(formatDate({2025, 3, 14}, arabic),
              "\xd9\xa1\xd9\xa4/\xd9\xa3/\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa5");
}

// Each locale's short date as Qt writes it, as the desktop's own programs show it.
TEST(FormatDate, WritesEveryLocalesShortDateAsTheDesktopDoes) {
    // Every locale Qt knows is checked on three dates that mix one- and two-digit days and months
    // and span 1999 to 2025. Month names and the zero digit are copied from the locale, so
    // formatDate must match Qt's own short date.
    const QDate dates[] = {QDate(2025, 3, 4), QDate(1999, 12, 31), QDate(2008, 11, 23)};
    const auto all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(all.size(), 100);
    for (const QLocale& locale : all) {
        platform::DateFormat f;
        f.picture = locale.dateFormat(QLocale::ShortFormat).toStdString();
        for (int i = 0; i < 12; ++i) {
            f.shortMonthNames[static_cast<std::size_t>(i)] =
                locale.monthName(i + 1, QLocale::ShortFormat).toStdString();
            f.longMonthNames[static_cast<std::size_t>(i)] =
                locale.monthName(i + 1, QLocale::LongFormat).toStdString();
        }
        f.zeroDigit = locale.zeroDigit().toUcs4().front();
        for (const QDate& d : dates)
            EXPECT_EQ(formatDate({d.year(), d.month(), d.day()}, f),
                      locale.toString(d, QLocale::ShortFormat).toStdString())
                << locale.name().toStdString() << " " << f.picture;
    }
    // The program's own reading of the user's locale (German in this test's environment).
    const QDate today(2025, 3, 14);
    // This depends on the environment's locale; the last line pins its picture's result for 14
    // March 2025.
    EXPECT_EQ(formatDate({2025, 3, 14}, platform::locale().shortDateFormat()),
              QLocale::system().toString(today, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(formatDate({2025, 3, 14}, platform::locale().shortDateFormat()), "14.03.25");
}

// The points are removed first, and the rest must be a signed 32-bit number. Leading spaces and
// one sign are allowed; a tab, a trailing space, letters, a comma, hex or a space after the sign
// are not. "...7" becomes "7" and passes, while "." becomes "" and fails.
TEST(VersionIsWholeNumber, AfterThePointsAreRemoved) {
    struct Case {
        const char* version;
        bool whole;
    };
    const Case cases[] = {
        {"2.1", true},         {"10.0.3", true},       {"  2.1", true},       {"+2.1", true},
        {"-2.1", true},        {"2147483647", true},   {"-2147483648", true}, {"...7", true},
        {"2147483648", false}, {"-2147483649", false}, {"", false},           {".", false},
        {"-", false},          {"2.1 ", false},        {"2.1a", false},       {"\t2", false},
        {"$1F", false},        {"0x1F", false},        {"2,1", false},        {"- 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionIsWholeNumber(c.version), c.whole) << '"' << c.version << '"';
}

TEST(DownloadAddress, OnlyWebAddressesLeaveTheProgram) {
    const std::string home = "http://www.ombrane.example/";
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"https://www.ombrane.example/download/volumetta/", true},
        {"http://127.0.0.1:8080/download/", true},
        {"HTTPS://Host/x", true},
        {"https://host", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"ftp://host/file", false},
        {"https:host/x", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://host/a b", false},
        {"https://host/\nfile:///x", false},
        {" https://host/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(downloadAddress(c.url, home), c.taken ? c.url : home) << c.url;
    EXPECT_EQ(homePageAddress("www.ombrane.example"), home);
}

// location creates each missing folder under the executable's config folder and returns the path
// of state.ini. It returns the same path when the folders already exist, and "" when the maker or
// product name is empty.
TEST(StateStore, LivesInTheUsersConfigFolderUnderTheProductsName) {
    TempDir dir;
    fixtures::ExecutableIn files(dir.path());
    const std::string expected = dir.path() + "/config/OMBRANE/Volumetta/state.ini";
    EXPECT_EQ(platform::stateStore().location(files, "OMBRANE", "Volumetta"), expected);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/config/OMBRANE/Volumetta"));
    // Again, with every folder there already.
    EXPECT_EQ(platform::stateStore().location(files, "OMBRANE", "Volumetta"), expected);
    // Never a state file in some other place.
    EXPECT_EQ(platform::stateStore().location(files, "", "Volumetta"), "");
    EXPECT_EQ(platform::stateStore().location(files, "OMBRANE", ""), "");
}

} // namespace
