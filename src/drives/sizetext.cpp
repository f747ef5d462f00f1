#include "drives/sizetext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The decimal digits of |value| × 100 rounded half away from zero. The value is first taken
// to 18 significant digits, so that a binary fraction just below a half (1.005 is stored as
// 1.00499...) rounds as the decimal it was meant to be only when 18 digits say so.
std::string hundredths(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    // buffer: d.ddddddddddddddddde±XX
    std::string significant(1, buffer[0]);
    significant.append(buffer + 2, 17);
    const int keep = std::atoi(buffer + 20) + 3; // digits that make up the hundredths
    if (keep <= 0)
        return keep == 0 && significant[0] >= '5' ? "1" : "0";
    std::string digits = significant.substr(0, static_cast<std::size_t>(std::min(keep, 18)));
    digits.append(static_cast<std::size_t>(std::max(0, keep - 18)), '0');
    if (keep < 18 && significant[static_cast<std::size_t>(keep)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    return digits;
}

} // namespace

std::string FormatHundredths(double value, char32_t decimalSeparator) {
    std::string digits = hundredths(value);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string whole = digits.substr(0, digits.size() - 2);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    return (value < 0 && !zero ? "-" : "") + whole + utf8(decimalSeparator) +
           digits.substr(digits.size() - 2);
}

std::string SizeToStr(std::int64_t Bytes, char32_t decimalSeparator) {
    constexpr std::int64_t GB = 1073741824;
    constexpr std::int64_t MB = 1048576;
    constexpr std::int64_t KB = 1024;
    if (Bytes == 0)
        return "0 bytes";
    const double b = static_cast<double>(Bytes);
    if (Bytes > GB)
        return FormatHundredths(b / GB, decimalSeparator) + " GB";
    if (Bytes > MB)
        return FormatHundredths(b / MB, decimalSeparator) + " MB";
    if (Bytes > KB)
        return FormatHundredths(b / KB, decimalSeparator) + " KB";
    return FormatHundredths(b, decimalSeparator) + " bytes";
}

std::string SizeHint(std::int64_t used, std::int64_t free, std::int64_t total,
                     char32_t decimalSeparator) {
    return "Used Size: " + SizeToStr(used, decimalSeparator) + "\r" +
           "Free Size: " + SizeToStr(free, decimalSeparator) + "\r" +
           "Total Size: " + SizeToStr(total, decimalSeparator);
}

std::int64_t PercentUsed(std::int64_t used, std::int64_t total) {
    if (total < 1)
        return 100;
    // Extended precision for the quotient, then rounded to a double before flooring.
    const double percent =
        static_cast<double>(static_cast<long double>(used) / static_cast<long double>(total) *
                            100.0L);
    return static_cast<std::int64_t>(std::floor(percent));
}
