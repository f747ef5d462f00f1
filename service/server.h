#pragma once

#include "clientlimit.h"
#include "config.h"
#include "forms.h"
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

// What a "cmd=check" form asks; throws FormError for a form that is not a complete check or
// holds a field longer than the program ever sends.
CheckRecord checkRecord(const FormFields& fields);

// The answer to a check: the published version, the download address, the release date and
// the result ("1" when the asking version is not the published one, else "0"), each a tagged
// line.
std::string answerCheck(const CheckRecord& check, const Config& config,
                        const std::string& downloadUrl);

// What a "cmd=feedback" form says; throws FormError as checkRecord does, and for an e-mail
// address that the feedback window would not take.
FeedbackRecord feedbackRecord(const FormFields& fields);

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
    // "https://host:port" or "http://host:port" from the configuration alone.
    std::string publicBase(bool https) const;

    Config config_;
    Store store_;
    ClientLimit feedbackLimit_;
    std::unique_ptr<httplib::Server> https_;
    std::unique_ptr<httplib::Server> http_;
    int httpsPort_ = 0;
    int httpPort_ = 0;
    std::thread httpsThread_;
    std::thread httpThread_;
};

} // namespace service
