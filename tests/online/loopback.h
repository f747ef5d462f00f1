#pragma once

// Plain sockets on 127.0.0.1 for the cases the service never shows: a port where nothing
// listens, a server that never answers, and one that answers with given bytes.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace loopback {

inline int listeningSocket(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, backlog) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    return fd;
}

inline int portOf(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

// A loopback port that was free a moment ago and has nothing listening on it.
inline int closedPort() {
    const int fd = listeningSocket(1);
    const int port = portOf(fd);
    ::close(fd);
    return port;
}

// Takes connections into its backlog (the kernel completes the handshake) and never reads
// or answers.
struct SilentServer {
    SilentServer() : fd_(listeningSocket(16)) {}
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return portOf(fd_); }

private:
    int fd_;
};

// Answers the first connection with `response` once it has read the request's head (and
// waited `delay`), then closes it.
struct CannedServer {
    explicit CannedServer(std::string response,
                          std::chrono::milliseconds delay = std::chrono::milliseconds(0))
        : fd_(listeningSocket(4)), response_(std::move(response)), delay_(delay) {
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedServer() {
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;
    int port() const { return portOf(fd_); }
    // What the client sent; call it once the client has had its answer.
    const std::string& received() {
        if (thread_.joinable())
            thread_.join();
        return request_;
    }

private:
    void serve() {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return;
        char buffer[4096];
        pollfd p{c, POLLIN, 0};
        while (request_.find("\r\n\r\n") == std::string::npos && ::poll(&p, 1, 5000) > 0) {
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request_.append(buffer, static_cast<std::size_t>(n));
        }
        std::this_thread::sleep_for(delay_);
        for (std::size_t sent = 0; sent < response_.size();) {
            const ssize_t n =
                ::send(c, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(c);
    }

    int fd_;
    std::string response_;
    std::chrono::milliseconds delay_;
    std::string request_;
    std::thread thread_;
};

// Answers every connection with the start of a response, then one more byte of its head
// every `step`, never ending it: a server that trickles.
struct TricklingServer {
    explicit TricklingServer(std::chrono::milliseconds step)
        : fd_(listeningSocket(4)), step_(step) {
        thread_ = std::thread([this] { serve(); });
    }
    ~TricklingServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    TricklingServer(const TricklingServer&) = delete;
    TricklingServer& operator=(const TricklingServer&) = delete;
    int port() const { return portOf(fd_); }

private:
    void serve() {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return;
        const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
        ::send(c, start.data(), start.size(), MSG_NOSIGNAL);
        while (!stop_ && ::send(c, "a", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(step_);
        ::close(c);
    }

    int fd_;
    std::chrono::milliseconds step_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace loopback
