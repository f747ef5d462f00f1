/*
 * Tests the out-of-process HTTP path: the fetchwire format that carries a request to a helper and
 * its reply back, the client that runs the helper and turns its output or failure into an answer
 * or an HttpError, and the search for the helper's path. The FakeHelper fixture writes small shell
 * scripts into a temporary folder so each test can show one way a helper behaves. Tests check
 * round trips, rejection of malformed messages, isolation of the program's descriptors, timeouts
 * and killing, abandoning posts at shutdown, and the real helper's refusal of bad input.
 */
#include "platform/linux/fetchwire.h"
#include "platform/linux/httpclient.h"
#include "servicerunner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The 100 ms connect and 200 ms response timeouts set here are what the kill test's 400 ms figure
// adds up from.
platform::HttpPost samplePost() {
    platform::HttpPost post;
    post.tls = true;
    post.url = "https://127.0.0.1:8443/php/check2.php";
    post.contentType = "application/x-www-form-urlencoded";
    post.headers = {{"Connection", "close"}, {"X-Empty", ""}};
    // Bytes the framing itself uses, and a NUL.
    post.body = std::string("cmd=check&v=1:2,3\n", 18) + std::string(1, '\0') + "end";
    post.connectTimeoutMs = 100;
    post.responseTimeoutMs = 200;
    return post;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Executable scripts get mode 0755 so the client can start them directly.
void writeFile(const std::string& path, const std::string& text, bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        ::chmod(path.c_str(), 0755);
}

// Every field of a request, an answer and both kinds of failure must decode exactly as encoded,
// including the NUL-bearing body, the empty header value, and a CA path with a space.
TEST(FetchWire, RequestsAndRepliesComeBackAsTheyWent) {
    const fetchwire::Request request{samplePost(), "/tmp/ca file.pem"};
    const fetchwire::Request back = fetchwire::decodeRequest(fetchwire::encodeRequest(request));
    EXPECT_EQ(back.post.tls, true);
    EXPECT_EQ(back.post.url, request.post.url);
    EXPECT_EQ(back.post.contentType, request.post.contentType);
    EXPECT_EQ(back.post.headers, request.post.headers);
    EXPECT_EQ(back.post.body, request.post.body);
    EXPECT_EQ(back.post.connectTimeoutMs, 100);
    EXPECT_EQ(back.post.responseTimeoutMs, 200);
    EXPECT_EQ(back.caFile, request.caFile);

    fetchwire::Reply answer;
    answer.answered = true;
    answer.status = 404;
    answer.contentType = "text/plain; charset=ISO-8859-1";
    answer.body = std::string("a,b:", 4) + std::string(1, '\0');
    const fetchwire::Reply answerBack = fetchwire::decodeReply(fetchwire::encodeReply(answer));
    EXPECT_TRUE(answerBack.answered);
    EXPECT_EQ(answerBack.status, 404);
    EXPECT_EQ(answerBack.contentType, answer.contentType);
    EXPECT_EQ(answerBack.body, answer.body);

    for (const bool unreachable : {false, true}) {
        fetchwire::Reply failure;
        failure.message = "The request to x failed: refused";
        failure.unreachable = unreachable;
        const fetchwire::Reply failureBack =
            fetchwire::decodeReply(fetchwire::encodeReply(failure));
        EXPECT_FALSE(failureBack.answered);
        EXPECT_EQ(failureBack.unreachable, unreachable);
        EXPECT_EQ(failureBack.message, failure.message);
    }
}

// Decoding is strict: every proper prefix of a valid request or reply throws, and so does each
// listed corruption.
TEST(FetchWire, AnythingElseIsRefused) {
    const std::string request = fetchwire::encodeRequest({samplePost(), ""});
    // Every cut of a valid message is a broken one.
    for (std::size_t length = 0; length < request.size(); ++length)
        EXPECT_THROW(fetchwire::decodeRequest(request.substr(0, length)), std::invalid_argument)
            << "cut at " << length;
    fetchwire::Reply answer;
    answer.answered = true;
    answer.status = 200;
    answer.body = "1";
    const std::string reply = fetchwire::encodeReply(answer);
    for (std::size_t length = 0; length < reply.size(); ++length)
        EXPECT_THROW(fetchwire::decodeReply(reply.substr(0, length)), std::invalid_argument)
            << "cut at " << length;

    // Fields are framed as byte count, colon, bytes, comma; the tag is 23 bytes long, which its
    // own prefix states.
    const std::string tag = "23:volumetta-fetch reply 1,";
    for (const std::string& wire : {
             // A whole valid reply followed by more bytes is refused, so the decoder requires the
             // input to end exactly where the message does.
             reply + "0:,",                                                   // a second message
             std::string("23:volumetta-fetch reply 2,6:answer,3:200,0:,0:,"), // another version
             tag + "6:answer,4:2000,0:,0:,",                                  // status out of range
             tag + "6:answer,3:2x0,0:,0:,",                                   // status not a number
             tag + "6:answer,3:200,0:,99999999999:,", // a length too long to be true
             tag + "6:answer,3:200,0:,-1:,",          // a negative length
             tag + "6:answer,3:200,0:,1:ab,",         // a field longer than it says
             tag + "7:failure,0:,",                   // a failure without a reason
             tag + "5:maybe,0:,",                     // neither kind
         })
        EXPECT_THROW(fetchwire::decodeReply(wire), std::invalid_argument) << wire;

    // Encoding accepts a zero connect timeout, but decoding refuses it, so the receiving side
    // never acts on one.
    fetchwire::Request zeroTimeout{samplePost(), ""};
    zeroTimeout.post.connectTimeoutMs = 0;
    EXPECT_THROW(fetchwire::decodeRequest(fetchwire::encodeRequest(zeroTimeout)),
                 std::invalid_argument);
}

// A stand-in helper: a shell script, so each test shows one way a helper can misbehave.
struct FakeHelper : public ::testing::Test {
    // Every call overwrites the same path in the fixture's folder, so each case's script replaces
    // the last.
    std::string helper(const std::string& script) {
        const std::string path = dir_.path() + "/volumetta-fetch";
        writeFile(path, "#!/bin/sh\n" + script, true);
        return path;
    }

    // Runs samplePost through a client with no CA file and returns the HttpError text. A post that
    // succeeds is recorded as a test failure, and an empty string is returned.
    std::string failureOf(const std::string& helperPath,
                          std::chrono::milliseconds grace = 2000ms) const {
        const auto client = platform::createHelperClient("", helperPath, grace);
        try {
            client->post(samplePost());
        } catch (const platform::HttpError& e) {
            return e.what();
        }
        ADD_FAILURE() << "the post did not fail";
        return {};
    }

    servicerunner::TempDir dir_;
};

// open without O_CLOEXEC leaves the descriptor inheritable, and the check for 3 or more keeps it
// off stdin, stdout and stderr. The script saves its input, checks /proc for that descriptor
// number, then replies with the prepared bytes.
TEST_F(FakeHelper, GetsTheRequestOnItsInputAndNothingOfTheProgramsOwn) {
    // A descriptor the program left inheritable must still not reach the helper.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    fetchwire::Reply reply;
    reply.answered = true;
    reply.status = 200;
    reply.contentType = "text/plain; charset=ISO-8859-1";
    // The body is in ISO-8859-1 as its content type says; the expected text shows the client
    // converts it to UTF-8.
    reply.body = "Gr\xFC\xDF"
                 "e";
    writeFile(dir_.path() + "/reply", fetchwire::encodeReply(reply));
    const std::string path =
        helper("cat > '" + dir_.path() + "/request'\n" + "[ -e /proc/$$/fd/" +
               std::to_string(stray) + " ] && echo inherited > '" + dir_.path() + "/stray'\n" +
               "exec cat '" + dir_.path() + "/reply'\n");

    const auto client = platform::createHelperClient("/etc/ca.pem", path, 2000ms);
    const platform::HttpAnswer answer = client->post(samplePost());
    ::close(stray);

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.text, "Grüße");
    const fetchwire::Request sent = fetchwire::decodeRequest(readFile(dir_.path() + "/request"));
    EXPECT_EQ(sent.post.body, samplePost().body);
    // The CA path given to createHelperClient travels to the helper inside the request.
    EXPECT_EQ(sent.caFile, "/etc/ca.pem");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/stray"));
}

// Each script fails differently: a proper failure reply, a bare exit, unreadable output, a crash
// by signal, and two million bytes, more than the 1024 KiB limit. Each message must name its
// cause. An empty path counts as not installed, while a missing file cannot be started.
TEST_F(FakeHelper, EveryWayItFailsIsAFailureThatSaysWhy) {
    fetchwire::Reply failure;
    failure.message = "The request to https://127.0.0.1:8443/php/check2.php failed: refused";
    writeFile(dir_.path() + "/failure", fetchwire::encodeReply(failure));
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"exec cat \"$(dirname \"$0\")/failure\"\n", "failed: refused"},
        {"exit 1\n", "ended with status 1 without a readable reply"},
        {"echo hello\n", "without a readable reply"},
        {"kill -SEGV $$\n", "stopped by signal 11"},
        {"exec head -c 2000000 /dev/zero\n", "is larger than 1024 KiB"},
    };
    for (const auto& c : cases)
        EXPECT_NE(failureOf(helper(c.script)).find(c.says), std::string::npos) << c.script;

    EXPECT_NE(failureOf("").find("not installed"), std::string::npos);
    EXPECT_NE(failureOf(dir_.path() + "/absent").find("could not be started"), std::string::npos);
}

// A grace of 100 ms is passed, so the first script is killed after 100 + 200 + 100 = 400 ms. The
// second closes its output, so the reply looks complete, yet it keeps running and must be killed
// with signal 9.
TEST_F(FakeHelper, OneThatNeverFinishesIsKilled) {
    const std::string pidFile = dir_.path() + "/pid";
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        // 100 ms to connect, 200 ms to answer, 100 ms of grace.
        {"exec sleep 60\n", "no answer within 400 ms"},
        // Its output closed, so the reply looks complete, but still running.
        {"exec sleep 60 >&-\n", "stopped by signal 9"},
    };
    for (const auto& c : cases) {
        const std::string path = helper("echo $$ > '" + pidFile + "'\n" + c.script);
        EXPECT_NE(failureOf(path, 100ms).find(c.says), std::string::npos) << c.script;
        const pid_t pid = std::stoi(readFile(pidFile));
        // Killed and reaped: not even a zombie is left.
        EXPECT_EQ(::kill(pid, 0), -1) << c.script;
        EXPECT_EQ(errno, ESRCH) << c.script;
    }
}

// The end of the program gives up a post that waits on a silent server: the post fails at
// once, its helper is ended, and later posts start none.
TEST_F(FakeHelper, AbandonedPostsFailAndLeaveNoHelperBehind) {
    const std::string pidFile = dir_.path() + "/helper.pid";
    const std::string path = helper("echo $$ > '" + pidFile + "'\nexec sleep 60\n");
    const auto client = platform::createHelperClient("", path, 60000ms);
    platform::HttpPost post = samplePost();
    post.connectTimeoutMs = 60000;
    post.responseTimeoutMs = 60000;
    std::string failure;
    std::thread poster([&] {
        try {
            client->post(post);
        } catch (const platform::HttpError& e) {
            failure = e.what();
        }
    });
    std::string pid;
    for (int i = 0; i < 500 && pid.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        std::ifstream(pidFile) >> pid;
    }
    client->abandonRequests();
    poster.join();
    ASSERT_FALSE(pid.empty()) << "the helper never started";
    EXPECT_NE(failure.find("was given up"), std::string::npos) << failure;
    // A failed kill probe shows the helper was ended, not left running after the post gave up.
    EXPECT_EQ(::kill(std::stoi(pid), 0), -1) << "the helper still runs";

    std::filesystem::remove(pidFile);
    // After abandonRequests, posts fail at once; the pid file staying absent shows no script ran.
    EXPECT_THROW(client->post(post), platform::HttpError);
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "a helper was started after the end";
}

// Order of the search: nothing found gives "", and a non-executable file is skipped. Next comes
// ../libexec/<name>/<helper> relative to the program's folder, returned without normalising
// "usr/bin/..". An executable right beside the program takes precedence over that. A folder with
// the helper's name does not count.
TEST(RequestHelper, IsFoundBesideTheProgramOrWhereItIsInstalled) {
    servicerunner::TempDir dir;
    const std::string root = dir.path();
    std::filesystem::create_directories(root + "/usr/bin");
    std::filesystem::create_directories(root + "/usr/libexec/volumetta");
    std::filesystem::create_directories(root + "/unpacked");
    const std::string program = root + "/usr/bin/volumetta";
    writeFile(program, "", true);

    EXPECT_EQ(platform::findRequestHelper(program), "");
    writeFile(root + "/usr/libexec/volumetta/volumetta-fetch", "", false);
    EXPECT_EQ(platform::findRequestHelper(program), "") << "not executable";
    ::chmod((root + "/usr/libexec/volumetta/volumetta-fetch").c_str(), 0755);
    EXPECT_EQ(platform::findRequestHelper(program),
              root + "/usr/bin/../libexec/volumetta/volumetta-fetch");
    writeFile(root + "/usr/bin/volumetta-fetch", "", true);
    EXPECT_EQ(platform::findRequestHelper(program), root + "/usr/bin/volumetta-fetch");
    std::filesystem::create_directories(root + "/unpacked/volumetta-fetch");
    EXPECT_EQ(platform::findRequestHelper(root + "/unpacked/volumetta"), "") << "a folder";
}

TEST(RequestHelper, TheRealOneRefusesAMalformedRequestInWords) {
    // readlink does not add a terminator; the zeroed buffer and the size-minus-one limit keep the
    // path terminated.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string helper = platform::findRequestHelper(self);
    ASSERT_FALSE(helper.empty()) << "the build links the helper beside each test";

    // Feeds a line that is not a valid request to the real helper and collects everything it
    // prints until end of output.
    FILE* out = ::popen(("echo 'not a request' | '" + helper + "'").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string wire;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        wire.append(buffer, n);
    const int status = ::pclose(out);
    // The real helper ends with status 2 and still writes a decodable failure reply that explains
    // the refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    const fetchwire::Reply reply = fetchwire::decodeReply(wire);
    EXPECT_FALSE(reply.answered);
    EXPECT_NE(reply.message.find("unreadable request"), std::string::npos) << reply.message;
}

} // namespace
