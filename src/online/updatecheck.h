#pragma once

#include "platform/clock.h"
#include "platform/locale.h"
#include "settings/settingsfile.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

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

// The maker's home page: the plain-HTTP address of the root of `host`.
std::string homePageAddress(const std::string& host);

// What a click on the notice's link opens: `downloadURL` when it is an "http://" or
// "https://" address with a host and without blanks or control characters, else `homePage`.
// The address comes from the network, and the shell would open a file path or any other
// scheme as readily as a web page.
std::string downloadAddress(const std::string& downloadURL, const std::string& homePage);

inline constexpr char kUpdateStateSection[] = "Settings";

// What one check needs to know; copied into the worker, so nothing is shared but the result.
struct CheckSetup {
    std::string appCaption;
    std::string appVersion;
    // platform::StateStore::location(); empty keeps no state.
    std::string stateFile;
    // Host, port and path without a scheme (checkServiceAddress()); empty fails the request.
    std::string serviceAddress;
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

// The values the worker hands to the GUI thread. The worker gives every other member its
// final value before it sets checkDone with release ordering; the GUI thread reads them
// only after it has seen checkDone with acquire ordering. No lock is needed.
struct CheckResult {
    std::atomic<bool> checkDone{false};
    bool updateAvailable = false;
    int showUpdateValue = 0;
    std::string serverVersion;
    std::string downloadUrl;
    // The state object, made by the worker; the GUI thread takes it over after checkDone
    // to store the user's choice of notifications.
    std::unique_ptr<SettingsFile> updateState;
};

// One check.
class UpdateCheck {
public:
    UpdateCheck(CheckSetup setup, const CheckServices& services,
                std::shared_ptr<CheckResult> result);

    bool failed() const { return failed_; }

    // Runs Execute on a thread of its own, which owns the checker and frees it at its end;
    // the caller never waits for it. Throws std::system_error when no thread can be made.
    static void start(CheckSetup setup, const CheckServices& services,
                      std::shared_ptr<CheckResult> result);
    // Waits up to `limit` until no worker is running any more; false when one still is. At
    // the end of the program, after its requests have been given up
    // (platform::HttpClient::abandonRequests), so that no worker outlives what it uses.
    static bool waitForWorkers(std::chrono::milliseconds limit);

    // Clears checkDone, then runs checkNow.
    void execute();
    // The check itself; sets checkDone at its end, on every path.
    void checkNow();

    // A step of this check failed, so its answer, if any, is not used. The worker's own.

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
