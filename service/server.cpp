#include "server.h"

#include "feedback/email.h"
#include "forms.h"
#include "pages.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <openssl/ssl.h>
#include <sstream>
#include <sys/stat.h>

namespace service {
namespace {

constexpr char kText[] = "text/plain; charset=utf-8";

// A refusal that is no fault of the form: the status says why.
class Refused : public std::runtime_error {
public:
    Refused(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

void checkCommand(const FormFields& fields, const std::string& expected) {
    const auto it = fields.find("cmd");
    if (it == fields.end())
        throw FormError("the form has no cmd field");
    if (it->second != expected)
        throw FormError("unknown command " + echoed(it->second));
}

// Said once per run: a full database otherwise fills the log with one line per check.
void reportFull(const StoreFull& e) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        std::cerr << "volumetta-service: " << e.what()
                  << "; checks are answered without being recorded, feedback is refused"
                  << std::endl;
}

// A tagged answer line must stay one line and end where its closing tag says.
std::string tagged(const std::string& tag, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::logic_error("a tagged value holds a line break");
    return "<" + tag + ">" + value + "</" + tag + ">\r\n";
}

std::string hostForUrl(const ListenAddress& a) {
    const std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
    return host + ":" + std::to_string(a.port);
}

void answer(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, kText);
}

} // namespace

CheckRecord checkRecord(const FormFields& fields) {
    checkCommand(fields, "check");
    CheckRecord r;
    r.appname = limitedField(fields, kAppname);
    r.version = limitedField(fields, kVersion);
    r.os = limitedField(fields, kOs);
    r.local = limitedField(fields, kLocal);
    r.guid = limitedField(fields, kGuid);
    const std::string howmany = limitedField(fields, kHowmany);
    const auto [end, error] =
        std::from_chars(howmany.data(), howmany.data() + howmany.size(), r.howmany);
    if (howmany.empty() || error != std::errc() || end != howmany.data() + howmany.size() ||
        r.howmany < 0)
        throw FormError("howmany must be a whole number, not " + echoed(howmany));
    return r;
}

std::string answerCheck(const CheckRecord& check, const Config& config,
                        const std::string& downloadUrl) {
    return tagged("version", config.publishedVersion) + tagged("url", downloadUrl) +
           tagged("released", config.released) +
           tagged("result", check.version == config.publishedVersion ? "0" : "1");
}

FeedbackRecord feedbackRecord(const FormFields& fields) {
    checkCommand(fields, "feedback");
    FeedbackRecord r;
    r.appname = limitedField(fields, kAppname);
    r.version = limitedField(fields, kVersion);
    r.feedback = limitedField(fields, kFeedback);
    r.email = optionalField(fields, kEmail);
    // Empty is no address, as the window sends none then.
    if (r.email && !r.email->empty() && !isValidEmail(*r.email))
        throw FormError("the email field is not an e-mail address");
    return r;
}

Server::Server(Config config)
    : config_(std::move(config)), store_(config_.database, config_.databaseLimitBytes),
      feedbackLimit_(config_.feedbackPerHour, std::chrono::hours(1)) {
    if (config_.https) {
        const std::string cert = config_.certificate;
        const std::string key = config_.privateKey;
        https_ = std::make_unique<httplib::SSLServer>([cert, key](SSL_CTX& ctx) {
            return SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1 &&
                   SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) == 1 &&
                   SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) == 1 &&
                   SSL_CTX_check_private_key(&ctx) == 1;
        });
        if (!https_->is_valid())
            throw std::runtime_error("cannot use the certificate " + cert + " with the key " + key);
        route(*https_, "https");
        httpsPort_ = config_.https->port == 0
                         ? https_->bind_to_any_port(config_.https->host)
                         : (https_->bind_to_port(config_.https->host, config_.https->port)
                                ? config_.https->port
                                : -1);
        if (httpsPort_ <= 0)
            throw std::runtime_error("cannot listen on " + hostForUrl(*config_.https));
        config_.https->port = httpsPort_;
    }
    if (config_.http) {
        http_ = std::make_unique<httplib::Server>();
        route(*http_, "http");
        httpPort_ =
            config_.http->port == 0
                ? http_->bind_to_any_port(config_.http->host)
                : (http_->bind_to_port(config_.http->host, config_.http->port) ? config_.http->port
                                                                               : -1);
        if (httpPort_ <= 0)
            throw std::runtime_error("cannot listen on " + hostForUrl(*config_.http));
        config_.http->port = httpPort_;
    }
}

Server::~Server() {
    stop();
}

std::string Server::publicBase(bool https) const {
    const std::string& base = https ? config_.publicHttpsBase : config_.publicHttpBase;
    if (!base.empty())
        return base;
    const std::optional<ListenAddress>& listen = https ? config_.https : config_.http;
    if (listen)
        return (https ? "https://" : "http://") + hostForUrl(*listen);
    // Neither for this scheme: the other one's, which the configuration always has.
    const std::string& other = https ? config_.publicHttpBase : config_.publicHttpsBase;
    if (!other.empty())
        return other;
    return (https ? "http://" : "https://") + hostForUrl(https ? *config_.http : *config_.https);
}

void Server::route(httplib::Server& server, const std::string& scheme) {
    server.set_payload_max_length(kMaxFormBytes);
    // A client that trickles its request, or never finishes its TLS handshake, must not keep
    // the others waiting: every read and write of a connection (the handshake included) has
    // a short limit, an idle kept-alive connection goes soon, and there are workers enough
    // for many such clients at once.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkersPerListener); };
    server.set_read_timeout(kConnectionStepLimit);
    server.set_write_timeout(kConnectionStepLimit);
    server.set_keep_alive_timeout(kConnectionStepLimit.count());
    // Which scheme the client used and who it is: the listener's and the connection's own,
    // unless the front server that every request passes says so.
    const bool tls = scheme == "https";
    const auto cameOverHttps = [this, tls](const httplib::Request& req) {
        if (config_.trustFrontServer) {
            const std::string proto = req.get_header_value("X-Forwarded-Proto");
            if (proto == "https" || proto == "http")
                return proto == "https";
        }
        return tls;
    };
    const auto clientAddress = [this](const httplib::Request& req) {
        if (config_.trustFrontServer && req.has_header("X-Real-IP"))
            return req.get_header_value("X-Real-IP");
        return req.remote_addr;
    };
    // Built from the configuration only: nothing a request says can turn the answer to
    // another host. The address may be bound to port 0 and learn its port later, so it is
    // taken at request time.
    const auto downloadUrl = [this, cameOverHttps](const httplib::Request& req) {
        if (config_.downloadUrl.front() != '/')
            return config_.downloadUrl;
        return publicBase(cameOverHttps(req)) + config_.downloadUrl;
    };

    // The body is read through a content reader, so that the size limit and the decoding
    // are ours alone.
    const auto post = [](auto respond) {
        return [respond](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
            try {
                // A multipart body is never read: nothing here takes one.
                checkFormContentType(req.get_header_value("Content-Type"));
                std::string body;
                bool tooLarge = false;
                const bool read = reader([&](const char* data, std::size_t n) {
                    if (body.size() + n > kMaxFormBytes) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, n);
                    return true;
                });
                if (tooLarge || res.status == 413) {
                    res.set_header("Connection", "close");
                    return answer(res, 413, errorLine("the form is larger than 256 KiB"));
                }
                if (!read) {
                    res.set_header("Connection", "close");
                    return answer(res, 400, errorLine("the form could not be read"));
                }
                answer(res, 200, respond(req, decodeForm(body)));
            } catch (const FormError& e) {
                res.set_header("Connection", "close");
                answer(res, 200, errorLine(e.what()));
            } catch (const Refused& e) {
                res.set_header("Connection", "close");
                answer(res, e.status(), errorLine(e.what()));
            } catch (const StoreError& e) {
                std::cerr << "volumetta-service: " << e.what() << std::endl;
                answer(res, 500, errorLine("the request could not be stored"));
            }
        };
    };

    server.Post("/php/check2.php",
                post([this, downloadUrl](const httplib::Request& req, const FormFields& fields) {
                    const CheckRecord check = checkRecord(fields);
                    // A full database does not cost the program its answer: the check is
                    // answered, only not recorded.
                    try {
                        store_.recordCheck(check);
                    } catch (const StoreFull& e) {
                        reportFull(e);
                    }
                    return answerCheck(check, config_, downloadUrl(req));
                }));
    server.Post("/php/feedback.php",
                post([this, clientAddress](const httplib::Request& req, const FormFields& fields) {
                    const FeedbackRecord feedback = feedbackRecord(fields);
                    if (!feedbackLimit_.take(clientAddress(req), ClientLimit::Clock::now()))
                        throw Refused(429, "too many feedbacks from this address; please try "
                                           "again in an hour");
                    try {
                        store_.recordFeedback(feedback);
                    } catch (const StoreFull& e) {
                        reportFull(e);
                        throw Refused(507, "the service takes no more feedback for now; please "
                                           "try again later");
                    }
                    return std::string("OK\r\n");
                }));

    for (const Page& page : kPages) {
        server.Get(page.path, [this, &page](const httplib::Request&, httplib::Response& res) {
            res.set_content(renderPage(page, config_.publishedVersion), "text/html; charset=utf-8");
        });
    }

    // Only a plain name of a picture in that one folder: nothing in a request can lead the
    // service to another file.
    if (!config_.screenshots.empty()) {
        server.Get(R"(/volumetta/screenshots/([a-z0-9-]{1,64})\.png)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::ifstream in(config_.screenshots + "/" + req.matches[1].str() + ".png",
                                        std::ios::binary);
                       if (!in) {
                           res.status = 404;
                           return;
                       }
                       std::ostringstream picture;
                       picture << in.rdbuf();
                       res.set_content(picture.str(), "image/png");
                   });
    }

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            answer(res, res.status,
                   errorLine(res.status == 404 ? "there is nothing at this address"
                                               : "HTTP status " + std::to_string(res.status)));
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
            answer(res, 500, errorLine("internal error"));
        });
}

void Server::start() {
    if (https_)
        httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
    if (http_)
        httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop that comes before a listener has begun would be lost and its thread never end,
    // so start returns only once both are listening.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (((https_ && !https_->is_running()) || (http_ && !http_->is_running())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::stop() {
    if (https_)
        https_->stop();
    if (http_)
        http_->stop();
    if (httpsThread_.joinable())
        httpsThread_.join();
    if (httpThread_.joinable())
        httpThread_.join();
}

} // namespace service
