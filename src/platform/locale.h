#pragma once

#include <array>
#include <chrono>
#include <string>

namespace platform {

// How the user writes a date in short form: a picture of "d", "dd", "M", "MM", "MMM",
// "MMMM", "yy", "yyyy", "ddd", "dddd" and literal text, '...' quoting text and '' standing
// for one quote; with the names and digits those elements use. UTF-8 throughout.
struct DateFormat {
    std::string picture;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames; // Monday first
    std::array<std::string, 7> longDayNames;
    char32_t zeroDigit = U'0';
};

// The user's locale, as it was when the program started.
class Locale {
public:
    virtual ~Locale() = default;

    // Upper case by the locale's rules, for every script, not only A to Z.
    virtual std::string toUpper(const std::string& utf8) const = 0;
    virtual char32_t decimalSeparator() const = 0;
    virtual DateFormat shortDateFormat() const = 0;
    // The time of day of `when` in the user's time zone and short time format ("14:03",
    // "2:03 PM").
    virtual std::string shortTime(std::chrono::system_clock::time_point when) const = 0;
};

const Locale& locale();

} // namespace platform
