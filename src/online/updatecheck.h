#pragma once

#include "online/service.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "settings/settingsfile.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {
class FileSystem;
class HttpClient;
class ProfileStore;
class SystemInfo;
} // namespace platform

// The update check: once per run a worker asks the maker's service which version is
// published, keeps a small per-user state, and decides whether the notice is shown.

// The reversible scrambling of the stored download address: UTF-8 bytes, each XORed with
// the high byte of a 16-bit key that runs on from the scrambled bytes, as upper-case hex.
std::string scrambleText(const std::string& text);
// The inverse; upper or lower case hex, a trailing odd digit ignored; the empty text when a
// pair is not hexadecimal.
std::string unscrambleText(const std::string& text);

// `date` written in `format`'s picture, as the user's short date.
std::string formatDate(const platform::LocalDate& date, const platform::DateFormat& format);

// True when `version` with every "." removed is a whole number in the signed 32-bit range:
// decimal digits, optionally after spaces and a sign.
bool versionIsWholeNumber(const std::string& version);

// Whether `url` (http or https) leads to the host of `address` (host, optional port and
// path, as ServiceAddress has them), whatever the port.
bool onHost(const std::string& url, const std::string& address);

// The maker's home page: the plain-HTTP address of the root of `host`.
std::string homePageAddress(const std::string& host);

// What a click on the notice's link opens: `downloadURL` when it is an "http://" or
// "https://" address with a host and without blanks or control characters, else `homePage`.
// The address comes from the network, and the shell would open a file path or any other
// scheme as readily as a web page.
std::string downloadAddress(const std::string& downloadURL, const std::string& homePage);

inline constexpr char kUpdateStateSection[] = "Settings";

// The user's choice of update notifications, as the check's state keeps it: 0 is off.
int storedShowUpdate(const SettingsFile& state);
// Throws SettingsWriteError when the state cannot be written.
void storeShowUpdate(SettingsFile& state, bool show);

// What one check needs to know; copied into the worker, so nothing is shared but the result.
struct CheckSetup {
    std::string appCaption;
    std::string appVersion;
    // platform::StateStore::location(); empty keeps no state.
    std::string stateFile;
    // Hosts, ports and path without a scheme (checkServiceAddress()); no HTTPS address fails
    // the request, no plain one has no fall-back.
    ServiceAddress serviceAddress;
    // The user's short date format as read at start.
    platform::DateFormat shortDate;
};

// The outside facts of a check. The worker may outlive the controller that started it, so these
// must live as long as the process (the platform's own objects do).
struct CheckServices {
    const platform::HttpClient& http;
    const platform::SystemInfo& system;
    const platform::Clock& clock;
    const platform::ProfileStore& profiles;
};

// What one check found. The worker fills it and hands it over whole when the check is done;
// from then on it belongs to whoever received it.
struct CheckResult {
    bool updateAvailable = false;
    int showUpdateValue = 0;
    std::string serverVersion;
    std::string downloadUrl;
    // The state object, made by the check; whoever receives the result stores the user's
    // choice of notifications through it.
    std::unique_ptr<SettingsFile> updateState;
    // A step failed, so the service's answer, if any, was not used.
    bool failed = false;
};

// One check.
class UpdateCheck {
public:
    UpdateCheck(CheckSetup setup, const CheckServices& services,
                std::shared_ptr<CheckResult> result);

    bool failed() const { return failed_; }

    // Runs checkNow and never throws: whatever goes wrong is a failed check.
    void execute();
    // The check itself.
    void checkNow();

private:
    // Gates, request, answer and decision; returns at the first gate that stops.
    void askService(const std::string& machineGuid, const std::string& lastUpdateCheck,
                    int lastUpdateCheckCount, int howMany);
    std::string readState(const char* key, const std::string& fallback) const;
    int readStateInteger(const char* key, int fallback) const;
    void writeState(const char* key, const std::string& value) const;

    bool failed_ = false;
    CheckSetup setup_;
    CheckServices services_;
    std::shared_ptr<CheckResult> result_;
};

// Runs one check on a thread of its own and hands the result to `done` on that thread, once,
// on every path. Destroying the worker waits for the thread; at the end of the program its
// request is given up first (platform::HttpClient::abandonRequests), so that wait is short.
class UpdateCheckWorker {
public:
    using Done = std::function<void(std::shared_ptr<CheckResult>)>;

    UpdateCheckWorker() = default;
    UpdateCheckWorker(const UpdateCheckWorker&) = delete;
    UpdateCheckWorker& operator=(const UpdateCheckWorker&) = delete;
    ~UpdateCheckWorker();

    // Throws std::system_error when no thread can be made, std::logic_error when a check
    // was already started.
    void start(CheckSetup setup, const CheckServices& services, Done done);
    bool started() const { return thread_.joinable(); }

private:
    std::thread thread_;
};
