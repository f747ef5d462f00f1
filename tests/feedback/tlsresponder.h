#pragma once

// An HTTPS server on 127.0.0.1 that answers every request with one given body, for the
// answers the real service never gives. It counts the connections it takes, TLS or not, so
// a test sees whether a client came back for a second attempt.

#include "../online/loopback.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

struct TlsResponder {
    // `certificate` and `privateKey` are PEM files, such as the pair the local service makes.
    // The answer goes out `delay` after the request has been read.
    TlsResponder(const std::string& certificate, const std::string& privateKey, std::string body,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(0))
        : ctx_(SSL_CTX_new(TLS_server_method())), fd_(loopback::listeningSocket(8)),
          body_(std::move(body)), delay_(delay) {
        if (!ctx_ || SSL_CTX_use_certificate_chain_file(ctx_, certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx_, privateKey.c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx_);
            ::close(fd_);
            throw std::runtime_error("cannot use " + certificate + " and " + privateKey);
        }
        // A client that gave up has closed its end before the answer goes out; the write then
        // fails instead of ending the test.
        std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this] { serve(); });
    }
    ~TlsResponder() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
        SSL_CTX_free(ctx_);
    }
    TlsResponder(const TlsResponder&) = delete;
    TlsResponder& operator=(const TlsResponder&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(loopback::portOf(fd_)); }
    int connections() const { return connections_; }
    // The requests read so far, head and body.
    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            ++connections_;
            const timeval wait{5, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            answer(c);
            ::close(c);
        }
    }

    void answer(int c) {
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buffer[4096];
            std::size_t need = std::string::npos;
            while (request.size() < need) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
                const auto head = request.find("\r\n\r\n");
                if (need == std::string::npos && head != std::string::npos) {
                    const auto at = request.find("Content-Length: ");
                    need = head + 4 +
                           (at < head ? std::stoul(request.substr(at + 16)) : std::size_t{0});
                }
            }
            {
                std::lock_guard lock(mutex_);
                received_ += request;
            }
            std::this_thread::sleep_for(delay_);
            const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; "
                                         "charset=utf-8\r\nContent-Length: " +
                                         std::to_string(body_.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body_;
            SSL_write(ssl, response.data(), static_cast<int>(response.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ERR_clear_error();
    }

    SSL_CTX* ctx_;
    int fd_;
    std::string body_;
    std::chrono::milliseconds delay_;
    std::thread thread_;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string received_;
};
