/*
 * Runs one update check per program run on a worker thread. UpdateCheck opens the per-user state
 * file, counts runs of the installed version and, unless notices are stored as off, posts the
 * identity form to the service at most five times per formatted day, falling back to plain HTTP
 * only when HTTPS is unreachable. A usable answer puts its version and download address into the
 * shared CheckResult and the state, the address scrambled. Every state read and write goes through
 * readState/writeState, which log failures and let the check go on. The helpers format the day key
 * in the user's short date picture and vet download addresses before the shell opens them.
 */
#include "online/updatecheck.h"

#include "base/log.h"
#include "base/unicode.h"
#include "online/service.h"
#include "platform/filesystem.h"
#include "platform/httpclient.h"
#include "platform/systeminfo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Fixed for the program: changing any of them makes every stored CurrentURL unreadable.
constexpr std::uint16_t kScrambleSeed = 0xB5C3;
constexpr std::uint16_t kScrambleM = 0x6255;
constexpr std::uint16_t kScrambleA = 0x3619;

// The check's keys in its state.
constexpr char kShowUpdateKey[] = "ShowUpdate";
constexpr char kLastUpdateCheckKey[] = "LastUpdateCheck";
constexpr char kLastUpdateCheckCountKey[] = "LastUpdateCheckCount";
constexpr char kInstalledVersionKey[] = "InstalledVersion";
constexpr char kHowManyKey[] = "HowMany";
constexpr char kCurrentVersionKey[] = "CurrentVersion";
constexpr char kCurrentUrlKey[] = "CurrentURL";

constexpr char kLogCategory[] = "update";

// The message of the exception being handled; inside a catch block only.
std::string caughtText() {
    // Rethrows the exception being handled so its type can be told; outside a catch block a bare
    // throw calls std::terminate.
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an error of unknown kind";
    }
}

void logCaught(const std::string& what) {
    logging::warning(kLogCategory, what + ": " + caughtText());
}

// The next key depends on the scrambled byte, not the plain one, so scrambling and unscrambling
// advance the key identically. The sum is taken in 32 bits and the result cut back to 16 bits, so
// the key wraps modulo 65536.
std::uint16_t nextKey(std::uint16_t key, std::uint8_t scrambled) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(key) + scrambled) * kScrambleM +
                                      kScrambleA);
}

// `value` with at least `width` digits, in the locale's digits.
void appendNumber(std::string& out, int value, int width, char32_t zeroDigit) {
    // The sign goes before the zero padding: -5 with width 2 gives "-", then "5" padded to "05",
    // so "-05".
    if (value < 0) {
        out += '-';
        value = -value;
    }
    std::string ascii = std::to_string(value);
    if (static_cast<int>(ascii.size()) < width)
        ascii.insert(0, static_cast<std::size_t>(width) - ascii.size(), '0');
    // Each ASCII digit becomes zeroDigit plus its value, encoded as UTF-8; with '0' as zeroDigit
    // the digits stay ASCII.
    for (const char digit : ascii)
        unicode::appendUtf8(out, zeroDigit + static_cast<char32_t>(digit - '0'));
}

// 0 for Monday to 6 for Sunday (days since 1970-01-01, a Thursday, by the civil calendar).
int weekday(const platform::LocalDate& date) {
    // Counts days from 1970-01-01 with a year that starts in March, so a leap day falls at the end
    // of the year. For 1970-01-01: y=1969, era=4, yoe=369, mp=10, doy=306, doe=135080, days=0,
    // which gives 3, Thursday.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    // The +7 makes a negative remainder for days before 1970 non-negative; the +3 is needed
    // because day 0 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

// Only `text` is lower-cased, so `prefix` must already be lower-case.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i])
            return false;
    }
    return true;
}

} // namespace

// Each byte yields two hex digits, so n bytes give 2n characters and the empty text gives the
// empty text.
std::string scrambleText(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    std::uint16_t key = kScrambleSeed;
    for (const char ch : text) {
        const auto scrambled =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (key >> 8));
        key = nextKey(key, scrambled);
        out += kHex[scrambled >> 4];
        out += kHex[scrambled & 0x0F];
    }
    return out;
}

std::string unscrambleText(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 2);
    std::uint16_t key = kScrambleSeed;
    // The loop needs a whole pair, so a trailing odd digit is skipped: "ABC" decodes only "AB".
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = unicode::hexDigit(text[i]);
        const int lo = unicode::hexDigit(text[i + 1]);
        // One bad pair discards everything decoded so far, never a partial text.
        if (hi < 0 || lo < 0)
            return {};
        const auto scrambled = static_cast<std::uint8_t>(hi * 16 + lo);
        // The same key high byte as at scrambling, since both sides advanced the key with the same
        // scrambled bytes.
        out += static_cast<char>(scrambled ^ (key >> 8));
        key = nextKey(key, scrambled);
    }
    return out;
}

std::string formatDate(const platform::LocalDate& date, const platform::DateFormat& format) {
    const std::string& picture = format.picture;
    const std::size_t n = picture.size();
    // With a month outside 1..12 the names and the weekday are never looked up, and three- or
    // four-letter d and M runs print numbers instead.
    const bool monthKnown = date.month >= 1 && date.month <= 12;
    const auto month = static_cast<std::size_t>(monthKnown ? date.month - 1 : 0);
    const auto day = static_cast<std::size_t>(monthKnown ? weekday(date) : 0);
    std::string out;
    std::size_t i = 0;
    while (i < n) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text, in which '' is one quote; '' outside quotes is one quote too.
            std::size_t j = i + 1;
            // Two quotes in a row outside quoted text give one literal quote. An unclosed quote
            // runs to the end of the picture and ends the loop.
            if (j < n && picture[j] == '\'') {
                out += '\'';
                i = j + 1;
                continue;
            }
            while (j < n) {
                if (picture[j] == '\'') {
                    if (j + 1 < n && picture[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += picture[j++];
            }
            i = j + 1;
            continue;
        }
        if (c != 'd' && c != 'M' && c != 'y') {
            out += c;
            ++i;
            continue;
        }
        // Counts how many times the same letter repeats from here.
        std::size_t run = 1;
        while (i + run < n && picture[i + run] == c)
            ++run;
        // Longer runs split into elements of at most four letters; a lone "y" is no element.
        std::size_t take = std::min<std::size_t>(run, 4);
        if (c == 'y')
            take = run >= 4 ? 4 : run >= 2 ? 2 : 0;
        if (take == 0) {
            out += c;
            ++i;
            continue;
        }
        // Only three or four letters with a known month give names; one or two letters give
        // numbers, padded to two digits for two letters.
        const bool named = take >= 3 && monthKnown;
        if (c == 'd' && named)
            out += take == 3 ? format.shortDayNames[day] : format.longDayNames[day];
        else if (c == 'd')
            appendNumber(out, date.day, take == 2 ? 2 : 1, format.zeroDigit);
        else if (c == 'M' && named)
            out += take == 3 ? format.shortMonthNames[month] : format.longMonthNames[month];
        else if (c == 'M')
            appendNumber(out, date.month, take == 2 ? 2 : 1, format.zeroDigit);
        else if (take == 2)
            appendNumber(out, ((date.year % 100) + 100) % 100, 2, format.zeroDigit);
        else
            appendNumber(out, date.year, 4, format.zeroDigit);
        i += take;
    }
    return out;
}

// "2.10.3" becomes "2103" and passes; "1.2a" and "" fail; " -5" passes.
bool versionIsWholeNumber(const std::string& version) {
    std::string digits;
    std::copy_if(version.begin(), version.end(), std::back_inserter(digits),
                 [](char c) { return c != '.'; });
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == ' ')
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-'))
        negative = digits[i++] == '-';
    if (i == digits.size())
        return false;
    // A negative number may reach 2147483648 in magnitude, a positive one only 2147483647. The
    // check after each digit keeps `value` far below the int64 limit.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        value = value * 10 + (digits[i] - '0');
        if (value > limit)
            return false;
    }
    return true;
}

namespace {

// Where the host begins in an "http://" or "https://" address, in any letter case; 0 for
// any other text.
std::size_t webSchemeEnd(const std::string& url) {
    if (startsWithNoCase(url, "https://"))
        return 8;
    if (startsWithNoCase(url, "http://"))
        return 7;
    return 0;
}

} // namespace

bool onHost(const std::string& url, const std::string& address) {
    const auto hostName = [](std::string_view hostAndPort) {
        // A bracketed IPv6 host keeps its brackets. Without a closing bracket, npos + 1 wraps to 0
        // and the name is empty, which never matches because an empty wanted host is refused.
        if (hostAndPort.starts_with('['))
            return hostAndPort.substr(0, hostAndPort.find(']') + 1);
        return hostAndPort.substr(0, hostAndPort.find(':'));
    };
    const std::size_t schemeEnd = webSchemeEnd(url);
    if (schemeEnd == 0)
        return false;
    // The authority ends at the first "/", "?", "#" or backslash, or at the end of the text.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#\\", schemeEnd), url.size());
    const std::string_view authority =
        std::string_view(url).substr(schemeEnd, authorityEnd - schemeEnd);
    // Whatever stands before an "@" is not the host the address leads to.
    if (authority.find('@') != std::string_view::npos)
        return false;
    const std::string_view wanted =
        hostName(std::string_view(address).substr(0, address.find('/')));
    const std::string_view given = hostName(authority);
    return !wanted.empty() && given.size() == wanted.size() &&
           std::equal(given.begin(), given.end(), wanted.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string homePageAddress(const std::string& host) {
    return "http://" + host + "/";
}

std::string downloadAddress(const std::string& downloadURL, const std::string& homePage) {
    const std::size_t schemeEnd = webSchemeEnd(downloadURL);
    if (schemeEnd == 0)
        return homePage;
    const bool blankOrControl = std::any_of(downloadURL.begin(), downloadURL.end(),
                                            [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    const auto hostEnd = downloadURL.find_first_of("/?#\\", schemeEnd);
    const bool hasHost = (hostEnd == std::string::npos ? downloadURL.size() : hostEnd) > schemeEnd;
    return !blankOrControl && hasHost ? downloadURL : homePage;
}

UpdateCheck::UpdateCheck(CheckSetup setup, const CheckServices& services,
                         std::shared_ptr<CheckResult> result)
    : setup_(std::move(setup)), services_(services), result_(std::move(result)) {}

// A missing key reads as 1, so notices are on until 0 is stored.
int storedShowUpdate(const SettingsFile& state) {
    return state.readInteger(kUpdateStateSection, kShowUpdateKey, 1);
}

void storeShowUpdate(SettingsFile& state, bool show) {
    state.writeInteger(kUpdateStateSection, kShowUpdateKey, show ? 1 : 0);
}

UpdateCheckWorker::~UpdateCheckWorker() {
    if (thread_.joinable())
        thread_.join();
}

// The thread is never joined before destruction, so a second start throws even when the first
// check has ended. The lambda owns copies of the setup, the services (which hold references) and
// `done`, which it calls on the worker thread.
void UpdateCheckWorker::start(CheckSetup setup, const CheckServices& services, Done done) {
    if (thread_.joinable())
        throw std::logic_error("the update check runs once");
    thread_ = std::thread([setup = std::move(setup), services, done = std::move(done)]() mutable {
        auto result = std::make_shared<CheckResult>();
        UpdateCheck(std::move(setup), services, result).execute();
        done(std::move(result));
    });
}

void UpdateCheck::execute() {
    try {
        checkNow();
    } catch (...) {
        // Nothing may leave the thread; whoever waits still has to learn that the check is
        // over.
        logCaught("the check failed");
        failed_ = true;
        result_->updateAvailable = false;
    }
    result_->failed = failed_;
}

// Without a state object, a read gives the fallback at once; a failing read is logged and also
// gives the fallback.
std::string UpdateCheck::readState(const char* key, const std::string& fallback) const {
    if (!result_->updateState)
        return fallback;
    try {
        return result_->updateState->readString(kUpdateStateSection, key, fallback);
    } catch (...) {
        logCaught(std::string("reading ") + key + " of the state");
        return fallback;
    }
}

int UpdateCheck::readStateInteger(const char* key, int fallback) const {
    if (!result_->updateState)
        return fallback;
    try {
        return result_->updateState->readInteger(kUpdateStateSection, key, fallback);
    } catch (...) {
        logCaught(std::string("reading ") + key + " of the state");
        return fallback;
    }
}

void UpdateCheck::writeState(const char* key, const std::string& value) const {
    if (!result_->updateState)
        return;
    try {
        result_->updateState->writeString(kUpdateStateSection, key, value);
    } catch (...) {
        // A state that cannot be written costs the day count, never the check.
        logCaught(std::string("writing ") + key + " of the state");
    }
}

// A step that fails here sets failed_, and askService uses the service's answer only while failed_
// is false, except that a successful plain-HTTP fall-back clears it.
void UpdateCheck::checkNow() {
    CheckResult& result = *result_;
    failed_ = false;

    std::string machineGuid;
    try {
        machineGuid = services_.system.machineGuid();
    } catch (...) {
        logCaught("the machine's identifier");
        machineGuid.clear();
        failed_ = true;
    }

    try {
        if (setup_.stateFile.empty())
            throw std::runtime_error("no per-user folder for the update check's state");
        // On failure updateState stays null, and every later read gives its fallback and every
        // write does nothing.
        result.updateState = std::make_unique<SettingsFile>(setup_.stateFile, services_.profiles);
    } catch (...) {
        logCaught("the check's state");
        failed_ = true;
    }

    // The previous day and count are read before askService overwrites them, because the gates
    // compare against them.
    const std::string lastUpdateCheck = readState(kLastUpdateCheckKey, "");
    // A negative count would allow more than five requests a day.
    const int lastUpdateCheckCount = std::max(0, readStateInteger(kLastUpdateCheckCountKey, 0));
    const std::string installedVersion = readState(kInstalledVersionKey, "");

    // HowMany counts runs of the installed version: a changed version restarts at 0, then the
    // increment makes it 1. The count stops at INT_MAX instead of overflowing.
    int howMany = std::max(0, readStateInteger(kHowManyKey, 0));
    if (installedVersion != setup_.appVersion)
        howMany = 0;
    if (howMany < INT_MAX)
        ++howMany;
    writeState(kHowManyKey, std::to_string(howMany));
    writeState(kInstalledVersionKey, setup_.appVersion);

    // Any nonzero value makes the request; 0 skips it, leaving the day key and count unwritten.
    result.showUpdateValue = readStateInteger(kShowUpdateKey, 1);
    if (result.showUpdateValue != 0)
        askService(machineGuid, lastUpdateCheck, lastUpdateCheckCount, howMany);
}

void UpdateCheck::askService(const std::string& machineGuid, const std::string& lastUpdateCheck,
                             int lastUpdateCheckCount, int howMany) {
    CheckResult& result = *result_;
    const std::string today = formatDate(services_.clock.today(), setup_.shortDate);
    // The day key is the formatted date text, so a changed short date format counts as a new day.
    // A sixth run on the same day sends nothing.
    if (lastUpdateCheck == today && lastUpdateCheckCount >= 5)
        return;

    // A stored count of 2 on the same day becomes 3; on another day the count restarts at 1. The
    // count is written before the request, so a failed request still uses up one of the five.
    const int dayCount = lastUpdateCheck == today ? lastUpdateCheckCount + 1 : 1;
    writeState(kLastUpdateCheckKey, today);
    writeState(kLastUpdateCheckCountKey, std::to_string(dayCount));

    try {
        if (setup_.serviceAddress.https.empty())
            throw platform::HttpError("the service's address is not known");
        // Wire order: cmd, the identity fields, then howmany.
        std::vector<std::string> form{"cmd=check"};
        for (std::string& field :
             identityFields(setup_.appCaption, setup_.appVersion, machineGuid, services_.system))
            form.push_back(std::move(field));
        form.push_back("howmany=" + std::to_string(howMany));

        std::string answer;
        bool overPlainHttp = false;
        // Only HttpError is caught here; any other exception from the first attempt reaches the
        // outer catch.
        try {
            answer = postForm("https://" + setup_.serviceAddress.https, form, kCheckTimeoutMs,
                              services_.http);
        } catch (const platform::HttpError& https) {
            logCaught("the request over https");
            failed_ = true;
            // In clear only when HTTPS found no one at all: after a failed handshake or
            // certificate someone may stand in between, who must not give the answer.
            if (https.unreachable() && !setup_.serviceAddress.plain.empty()) {
                try {
                    answer = postForm("http://" + setup_.serviceAddress.plain, form,
                                      kCheckTimeoutMs, services_.http);
                    failed_ = false;
                    overPlainHttp = true;
                } catch (const std::exception&) {
                    logCaught("the request over plain http");
                    // A failed fall-back leaves failed_ set and the answer empty, so the answer is
                    // not used.
                    answer.clear();
                }
            }
        }

        const std::vector<std::string> lines = splitLines(answer);
        if (!lines.empty() && lines[0].starts_with("ERROR"))
            failed_ = true;
        if (!failed_) {
            const std::string code = lines.size() >= 4 ? tagValue(lines[3], "result") : "";
            if (code != "0" && code != "1")
                failed_ = true;
        }
        if (failed_) {
            logging::warning(kLogCategory, "the service's answer was not used");
            return;
        }

        // tagValue gives an empty text when a line is not the expected tag.
        result.serverVersion = tagValue(lines[0], "version");
        writeState(kCurrentVersionKey, result.serverVersion);
        result.downloadUrl = tagValue(lines[1], "url");
        // An answer in clear may have been written by anyone on the way: it may send the
        // user to the maker's own host only.
        if (overPlainHttp && !onHost(result.downloadUrl, setup_.serviceAddress.plain))
            result.downloadUrl.clear();
        // A cleared address is stored too, so it replaces the previous CurrentURL.
        writeState(kCurrentUrlKey, scrambleText(result.downloadUrl));

        // Any difference counts, not only a newer version: the service names the one to use.
        if (result.serverVersion != setup_.appVersion && versionIsWholeNumber(result.serverVersion))
            result.updateAvailable =
                result.showUpdateValue == 1 && (lastUpdateCheck != today || dayCount <= 3);
    } catch (...) {
        // Anything else that throws, from building the form onward, leaves updateAvailable false.
        logCaught("the check failed");
        failed_ = true;
        result.updateAvailable = false;
    }
}
