/*
 * Gives the program the user's locale: upper-casing, the decimal separator, the short date picture
 * with month and day names and zero digit, and a short local time. The separator and date format
 * are read once, when locale() builds its single WindowsLocale, and are never refreshed; toUpper
 * and shortTime ask the system on each call. Text crosses the interface as UTF-8 and goes to the
 * wide calls as UTF-16.
 */
#include "platform/locale.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

// Empty when the call fails, which includes a value longer than the buffer, so each caller
// supplies its own fallback.
std::wstring localeInfo(LCTYPE type) {
    wchar_t buffer[256] = L"";
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer,
                                  static_cast<int>(std::size(buffer)));
    return n > 0 ? std::wstring(buffer) : std::wstring();
}

// The user's locale as it was when the program started, as the system hands it to programs.
class WindowsLocale final : public Locale {
public:
    // Empty input, or a failing size query, returns the input unchanged.
    std::string toUpper(const std::string& utf8) const override {
        const std::wstring text = wide::fromUtf8(utf8);
        if (text.empty())
            return utf8;
        const DWORD flags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
        // The first call, with no output buffer, returns the number of UTF-16 characters needed;
        // the second fills a string of exactly that size.
        const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, text.c_str(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr, 0);
        if (n <= 0)
            return utf8;
        std::wstring upper(static_cast<std::size_t>(n), L'\0');
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, text.c_str(), static_cast<int>(text.size()),
                      upper.data(), n, nullptr, nullptr, 0);
        return wide::toUtf8(upper);
    }
    char32_t decimalSeparator() const override { return decimal_; }
    DateFormat shortDateFormat() const override { return dateFormat_; }
    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        // FILETIME counts 100-nanosecond steps from 1601, 11644473600 seconds before 1970.
        const auto steps =
            std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count() /
                100 +
            116444736000000000LL;
        // The 64-bit count is split into low and high 32-bit halves; the Unix epoch itself gives
        // 116444736000000000 steps.
        FILETIME utc{static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
        SYSTEMTIME universal{};
        SYSTEMTIME local{};
        // A time that cannot be converted or shifted into the local time zone yields an empty
        // string.
        if (!FileTimeToSystemTime(&utc, &universal) ||
            !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
            return {};
        wchar_t buffer[128] = L"";
        const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr,
                                      buffer, static_cast<int>(std::size(buffer)));
        return n > 0 ? wide::toUtf8(buffer) : std::string();
    }

private:
    static char32_t readDecimal() {
        const std::wstring s = localeInfo(LOCALE_SDECIMAL);
        // Only the first UTF-16 character is kept, so "," gives U','; an empty answer gives '.'.
        return s.empty() ? U'.' : static_cast<char32_t>(s[0]);
    }
    static DateFormat readDateFormat() {
        DateFormat format;
        format.picture = wide::toUtf8(localeInfo(LOCALE_SSHORTDATE));
        // The name constants are consecutive, so adding the index steps from the first name to the
        // last.
        for (int m = 0; m < 12; ++m) {
            format.shortMonthNames[static_cast<std::size_t>(m)] =
                wide::toUtf8(localeInfo(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + m)));
            format.longMonthNames[static_cast<std::size_t>(m)] =
                wide::toUtf8(localeInfo(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + m)));
        }
        // LOCALE_SDAYNAME1 is Monday, as the table wants it.
        for (int d = 0; d < 7; ++d) {
            format.shortDayNames[static_cast<std::size_t>(d)] =
                wide::toUtf8(localeInfo(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + d)));
            format.longDayNames[static_cast<std::size_t>(d)] =
                wide::toUtf8(localeInfo(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + d)));
        }
        const std::wstring digits = localeInfo(LOCALE_SNATIVEDIGITS);
        // The first native digit stands for zero; '0' when the locale gives none.
        format.zeroDigit = digits.empty() ? U'0' : static_cast<char32_t>(digits[0]);
        return format;
    }

    const char32_t decimal_ = readDecimal();
    const DateFormat dateFormat_ = readDateFormat();
};

} // namespace

// Built on the first call; every later call returns the same object.
const Locale& locale() {
    static const WindowsLocale l;
    return l;
}

} // namespace platform
