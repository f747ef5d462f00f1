/*
 * Runs each HTTP post in a separate helper process, so the program itself does no networking. The
 * request, encoded by fetchwire, goes into an anonymous memory file that becomes the helper's
 * standard input, and the reply comes back through a pipe. collect gathers the reply until the
 * helper closes its output, the deadline passes, the reply grows too large or abandonRequests
 * signals the shared eventfd; reap then waits for or kills the helper, and post turns the outcome
 * into an HttpAnswer or an HttpError. One client, built on the first call of httpClient(), serves
 * the whole program.
 */
#include "platform/linux/httpclient.h"

#include "platform/linux/fdio.h"
#include "platform/linux/fetchwire.h"
#include "platform/linux/textdecode.h"
#include "platform/systemerror.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr char kHelperName[] = "volumetta-fetch";

// The answer's body plus the reply's few framing fields.
constexpr std::size_t kMaxReplyBytes = kMaxAnswerBytes + std::size_t{64} * 1024;

using fdio::Fd;

// The request goes in through an anonymous memory file rather than a pipe: the helper reads
// it at its own pace and the program never blocks on, or is signalled by, a full pipe.
int requestFile(const std::string& wire) {
    const int fd = ::memfd_create("volumetta-request", MFD_CLOEXEC);
    if (fd < 0)
        throw HttpError("the request could not be prepared: " + systemErrorText(errno));
    // Writing leaves the offset at the end, and the helper's standard input shares that offset, so
    // without rewinding to 0 the helper would read nothing.
    if (!fdio::writeAll(fd, wire) || ::lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(fd);
        throw HttpError("the request could not be prepared: " + systemErrorText(error));
    }
    return fd;
}

class HelperClient final : public HttpClient {
public:
    HelperClient(std::string caFile, std::string helper, std::chrono::milliseconds grace)
        : caFile_(std::move(caFile)), helper_(std::move(helper)), grace_(grace),
          abandon_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void abandonRequests() const override {
        abandoned_.store(true);
        // Never read: once marked, it wakes every wait on a helper, now and later.
        const std::uint64_t one = 1;
        if (abandon_.get() >= 0)
            (void)!::write(abandon_.get(), &one, sizeof one);
    }

    HttpAnswer post(const HttpPost& request) const override {
        // The flag is checked before anything is spawned, so once abandonRequests has run every
        // later post fails at once, even without an eventfd.
        if (abandoned_.load())
            throw HttpError("The request to " + request.url +
                            " was given up: the program is ending.");
        if (request.connectTimeoutMs <= 0 || request.responseTimeoutMs <= 0)
            throw HttpError("the time-outs of a request must be positive");
        if (helper_.empty())
            throw HttpError(std::string("The request to ") + request.url +
                            " failed: the request helper " + kHelperName +
                            " is not installed beside the program.");

        const Fd input(requestFile(fetchwire::encodeRequest({request, caFile_})));
        std::array<int, 2> pipeEnds{};
        if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0)
            throw HttpError("the request helper could not be started: " + systemErrorText(errno));
        Fd output(pipeEnds[0]);
        Fd helperOutput(pipeEnds[1]);

        const pid_t pid = spawn(input.get(), helperOutput.get());
        // The parent's copy of the write end must be closed here; while it stays open, read never
        // sees end of file and collect would wait for the deadline even after the helper exits.
        helperOutput.reset();

        // The helper's whole allowance, for example 10000 ms to connect plus 30000 ms to answer
        // plus a 5000 ms grace gives 45000 ms.
        const auto limit = std::chrono::milliseconds(request.connectTimeoutMs) +
                           std::chrono::milliseconds(request.responseTimeoutMs) + grace_;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string wire;
        const Outcome outcome = collect(output.get(), abandon_.get(), deadline, wire);
        // A helper that finished writing may take until the same deadline to exit; after any other
        // outcome Clock::now() is passed, so reap kills it at once.
        const int status = reap(pid, outcome == Outcome::Finished ? deadline : Clock::now());

        if (outcome == Outcome::Abandoned)
            throw HttpError("The request to " + request.url +
                            " was given up: the program is ending.");
        if (outcome == Outcome::TimedOut)
            throw HttpError("The request to " + request.url + " failed: no answer within " +
                            std::to_string(limit.count()) + " ms.");
        if (outcome == Outcome::TooLarge)
            throw HttpError("The answer from " + request.url + " is larger than " +
                            std::to_string(kMaxAnswerBytes / 1024) + " KiB.");

        fetchwire::Reply reply;
        try {
            reply = fetchwire::decodeReply(wire);
        } catch (const std::invalid_argument& e) {
            throw HttpError("The request to " + request.url + " failed: the request helper " +
                            describe(status) + " without a readable reply (" + e.what() + ").");
        }
        // The Unreachable kind lets callers tell a host never reached from a request that failed
        // after contact.
        if (!reply.answered && reply.unreachable)
            throw HttpError(HttpError::Unreachable{}, reply.message);
        if (!reply.answered)
            throw HttpError(reply.message);

        HttpAnswer answer;
        answer.status = reply.status;
        try {
            answer.text = textdecode::toUtf8(reply.body, textdecode::charsetOf(reply.contentType));
        } catch (const std::invalid_argument& e) {
            throw HttpError("The answer from " + request.url + " cannot be read: " + e.what() +
                            ".");
        }
        return answer;
    }

private:
    enum class Outcome { Finished, TimedOut, TooLarge, Abandoned };

    pid_t spawn(int input, int output) const {
        posix_spawn_file_actions_t actions;
        if (int error = posix_spawn_file_actions_init(&actions); error != 0)
            throw HttpError("the request helper could not be started: " + systemErrorText(error));
        // The helper's standard input and output become the memory file and the pipe's write end;
        // its standard error is inherited.
        int error = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        if (error == 0)
            error = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        // Nothing of the program's own (its display connection, its instance marker) goes
        // with the helper, whether or not it was opened close-on-exec.
        if (error == 0)
            error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        pid_t pid = -1;
        // The request travels wholly on standard input, so the helper gets only its own path as
        // argv[0].
        char* const argv[] = {const_cast<char*>(helper_.c_str()), nullptr};
        if (error == 0)
            error = posix_spawn(&pid, helper_.c_str(), &actions, nullptr, argv, environ);
        // Destroyed on every path once initialised, including when an earlier step failed.
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw HttpError("the request helper " + helper_ +
                            " could not be started: " + systemErrorText(error));
        return pid;
    }

    using Clock = std::chrono::steady_clock;

    // Reads the helper's reply until it closes its output, the deadline passes, or `abandon`
    // becomes readable.
    static Outcome collect(int fd, int abandon, Clock::time_point deadline, std::string& wire) {
        char buffer[16384];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The deadline is checked on each pass, so a steady trickle of small reads cannot run
            // past it.
            if (left.count() <= 0)
                return Outcome::TimedOut;
            std::array<pollfd, 2> p{{{fd, POLLIN, 0}, {abandon, POLLIN, 0}}};
            const int ready =
                ::poll(p.data(), abandon >= 0 ? 2 : 1,
                       static_cast<int>(std::min<long long>(left.count() + 1, INT_MAX)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return Outcome::TimedOut;
            // Abandonment is checked before the data, so a pending quit wins even when reply bytes
            // are waiting.
            if (abandon >= 0 && (p[1].revents & POLLIN) != 0)
                return Outcome::Abandoned;
            if (ready == 0)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Zero is end of file, the helper having closed its output; a read error also ends
            // collection as Finished, leaving decodeReply to judge what arrived.
            if (n <= 0)
                return Outcome::Finished;
            wire.append(buffer, static_cast<std::size_t>(n));
            // Reading stops as soon as the total passes the limit rather than draining the rest.
            if (wire.size() > kMaxReplyBytes)
                return Outcome::TooLarge;
        }
    }

    // Waits for the helper until `deadline`, then kills it: one that has closed its output
    // but goes on running must not hold the post up either.
    static int reap(pid_t pid, Clock::time_point deadline) {
        int status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            // A wait failing with anything but EINTR returns the status as it stands, 0 when
            // nothing was collected.
            if (done == pid || (done < 0 && errno != EINTR))
                return status;
            if (done == 0 && Clock::now() >= deadline)
                break;
            if (done == 0)
                ::usleep(2000);
        }
        ::kill(pid, SIGKILL);
        // After SIGKILL the blocking wait collects the child so that no zombie is left.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    static std::string describe(int status) {
        if (WIFSIGNALED(status))
            return "was stopped by signal " + std::to_string(WTERMSIG(status));
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    }

    std::string caFile_;
    std::string helper_;
    std::chrono::milliseconds grace_;
    Fd abandon_;
    mutable std::atomic<bool> abandoned_{false};
};

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // Both tests are needed: access alone would pass a folder whose search bit is set.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string runningExecutable() {
    std::array<char, 4096> path{};
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

// Past its own time-outs, the helper gets this long to start, and to say it gave up.
constexpr std::chrono::milliseconds kGrace{5000};

} // namespace

std::string findRequestHelper(const std::string& executable) {
    const auto slash = executable.rfind('/');
    // An executable path with no slash has no folder to look in.
    if (slash == std::string::npos)
        return {};
    const std::string folder = executable.substr(0, slash);
    for (const std::string& candidate :
         {folder + "/" + kHelperName, folder + "/../libexec/volumetta/" + kHelperName}) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::unique_ptr<HttpClient> createHelperClient(std::string caFile, std::string helper,
                                               std::chrono::milliseconds grace) {
    return std::make_unique<HelperClient>(std::move(caFile), std::move(helper), grace);
}

std::unique_ptr<HttpClient> createHttpClient(const std::string& caFile) {
    return createHelperClient(caFile, findRequestHelper(runningExecutable()), kGrace);
}

const HttpClient& httpClient() {
    static const std::unique_ptr<HttpClient> client = createHttpClient([] {
        // Read once, at the first call; unset gives an empty path, which the request treats as the
        // system's certificate authorities.
        const char* caFile = std::getenv("VOLUMETTA_CA_FILE");
        return std::string(caFile ? caFile : "");
    }());
    return *client;
}

} // namespace platform
