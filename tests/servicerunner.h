#pragma once

// The maker's web service started for real on free loopback ports as scripts/service runs it
// (nginx in front of the application), with a folder of its own, and read back from its
// SQLite file.

#include "tempdir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace servicerunner {

// The folder a service runs in, as any test's temporary folder.
using fixtures::TempDir;

#if defined(VOLUMETTA_SERVICE_EXE) && defined(VOLUMETTA_SERVICE_SCRIPT)
struct Outcome {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Starts `program` with `arguments`, its standard output and error on a pipe whose read end
// it returns in `readFd`. It gets SIGTERM when the test process ends, however that happens.
inline pid_t spawn(const std::vector<std::string>& command, int& readFd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + command.front());
    }
    readFd = fds[0];
    return pid;
}

// Writes `text` to `file`.
inline void writeFile(const std::string& file, const std::string& text) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + file);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Reads until a line "ready" or the end of the output; false on the end or after 30 s.
inline bool readUntilReady(int fd, std::string& output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output.find("ready\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The port printed on the line starting with `scheme` + " 127.0.0.1:".
inline int portOf(const std::string& output, const std::string& scheme) {
    const std::string prefix = scheme + " 127.0.0.1:";
    const auto at = output.find(prefix);
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + prefix.size());
}

// What a LocalService runs: the service as it is deployed, nginx in front of the
// application, or the application alone in plain HTTP (for its own tests, which then play
// the front server themselves).
enum class Front { Nginx, None };

// The service started by scripts/service; stopped with SIGTERM when it goes out of scope.
struct LocalService {
    // `settings` are lines of the application's configuration added to the defaults of
    // scripts/service (version 2.1 published); it runs in a temporary folder of its own.
    explicit LocalService(const std::string& settings = "", Front front = Front::Nginx)
        : owned_(std::make_unique<TempDir>()), folder_(owned_->path()), front_(front) {
        start(settings);
    }
    // The same in `folder`, which outlives it (to start the service again on the same files).
    LocalService(const TempDir& folder, const std::string& settings, Front front = Front::Nginx)
        : folder_(folder.path()), front_(front) {
        start(settings);
    }
    ~LocalService() { stop(); }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // A key of `settings` takes the place of the default of the same key.
    void start(const std::string& settings) {
        const std::string settingsFile = folder_ + "/settings.conf";
        writeFile(settingsFile, settings);
        output_.clear();
        int fd = -1;
        std::vector<std::string> command{VOLUMETTA_SERVICE_SCRIPT,
                                         "--http-port",
                                         "0",
                                         "--https-port",
                                         "0",
                                         "--data",
                                         folder_ + "/service",
                                         "--app",
                                         VOLUMETTA_SERVICE_EXE,
                                         "--settings",
                                         settingsFile};
        if (front_ == Front::None)
            command.insert(command.begin() + 1, "--application-only");
        pid_ = spawn(command, fd);
        const bool ready = readUntilReady(fd, output_);
        ::close(fd);
        if (!ready) {
            stop();
            throw std::runtime_error("the service did not start:\n" + output_);
        }
        httpsPort_ = portOf(output_, "https");
        httpPort_ = portOf(output_, "http");
    }

    // Addresses as the program takes them: host and port, no scheme. Without the front,
    // only the plain-HTTP one and the database are there.
    std::string httpsAddress() const { return "127.0.0.1:" + std::to_string(httpsPort_); }
    std::string httpAddress() const { return "127.0.0.1:" + std::to_string(httpPort_); }
    int httpsPort() const { return httpsPort_; }
    int httpPort() const { return httpPort_; }
    // The run's certificate authority: the one file a client trusts.
    std::string caFile() const { return folder_ + "/service/tls/authority.crt.pem"; }
    // The certificate it signed for 127.0.0.1 (with the chain) and its key, for a stand-in
    // server that the same clients trust.
    std::string certificateFile() const { return folder_ + "/service/tls/server.crt.pem"; }
    std::string keyFile() const { return folder_ + "/service/tls/server.key.pem"; }
    std::string database() const { return folder_ + "/service/volumetta-service.sqlite"; }

    void stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::unique_ptr<TempDir> owned_;
    std::string folder_;
    Front front_ = Front::Nginx;
    pid_t pid_ = -1;
    std::string output_;
    int httpsPort_ = 0;
    int httpPort_ = 0;
};

// Runs the application alone (as its own tests of its configuration do) on a configuration
// that must make it fail, and returns how it ended.
inline Outcome runExpectingFailure(const std::string& configText) {
    TempDir dir;
    const std::string configFile = dir.path() + "/service.conf";
    writeFile(configFile, configText);
    int fd = -1;
    const pid_t pid = spawn({VOLUMETTA_SERVICE_EXE, "--config", configFile}, fd);
    Outcome outcome;
    const bool ready = readUntilReady(fd, outcome.output);
    ::close(fd);
    if (ready)
        ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

#endif // VOLUMETTA_SERVICE_EXE && VOLUMETTA_SERVICE_SCRIPT

// Every row of `sql` on the database file, NULL as "<null>".
inline std::vector<std::vector<std::string>> query(const std::string& database,
                                                   const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)))
                     : "<null>");
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace servicerunner
