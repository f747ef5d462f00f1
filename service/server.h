#pragma once

#include "config.h"
#include "store.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace service {

// Larger request bodies are refused with 413 before any of them is stored. The longest
// feedback the program lets a user write (10000 characters, each up to four UTF-8 bytes, each
// byte percent-encoded as three) must still fit.
inline constexpr std::size_t kMaxFormBytes = std::size_t{256} * 1024;

// Workers of each listener, and how long one read or write of a connection may wait.
inline constexpr std::size_t kWorkersPerListener = 64;
inline constexpr std::chrono::seconds kConnectionStepLimit{2};

// The answer to a "cmd=check" form: the published version, the download address, the
// release date and the result ("1" when the asking version is not the published one, else
// "0"), each a tagged line. Records the check in `store`. Throws FormError for a form that
// is not a complete check, StoreError when the record cannot be stored.
std::string answerCheck(const std::map<std::string, std::string>& fields, const Config& config,
                        const std::string& downloadUrl, Store& store);

// The answer to a "cmd=feedback" form: "OK" once it is stored. Throws as answerCheck does.
std::string answerFeedback(const std::map<std::string, std::string>& fields, Store& store);

// The maker's web service: both listeners, the database, the pages.
class Server {
public:
    // Opens the database, loads the certificate when listening for HTTPS and binds the
    // listen addresses. Throws std::runtime_error with a message on any failure.
    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int httpsPort() const { return httpsPort_; }
    int httpPort() const { return httpPort_; }
    const Config& config() const { return config_; }

    // Serves on threads of its own until stop().
    void start();
    void stop();

private:
    void route(httplib::Server& server, const std::string& scheme);

    Config config_;
    Store store_;
    std::unique_ptr<httplib::Server> https_;
    std::unique_ptr<httplib::Server> http_;
    int httpsPort_ = 0;
    int httpPort_ = 0;
    std::thread httpsThread_;
    std::thread httpThread_;
};

} // namespace service
