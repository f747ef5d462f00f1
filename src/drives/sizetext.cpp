#include "drives/sizetext.h"

#include "base/unicode.h"

#include <cmath>

namespace {} // namespace

// Integer arithmetic gives the exact quotient that a division in floating point stands for
// (the divisors are powers of two), without the cost of formatting a double every second.
std::string formatHundredths(std::int64_t count, std::int64_t divisor, char32_t decimalSeparator) {
    const bool negative = count < 0;
    // |INT64_MIN| does not fit the signed type; it does fit the unsigned one.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(count) + 1 : static_cast<std::uint64_t>(count);
    const auto d = static_cast<std::uint64_t>(divisor); // at most 2^30, so rem * 200 fits
    std::uint64_t whole = magnitude / d;
    std::uint64_t hundredths = ((magnitude % d) * 200 + d) / (2 * d);
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    std::string text = negative && (whole != 0 || hundredths != 0) ? "-" : "";
    if (whole != 0)
        text += std::to_string(whole);
    unicode::appendUtf8(text, decimalSeparator);
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

std::string sizeText(std::int64_t bytes, char32_t decimalSeparator) {
    constexpr std::int64_t kGigabyte = 1073741824;
    constexpr std::int64_t kMegabyte = 1048576;
    constexpr std::int64_t kKilobyte = 1024;
    if (bytes == 0)
        return "0 bytes";
    if (bytes > kGigabyte)
        return formatHundredths(bytes, kGigabyte, decimalSeparator) + " GB";
    if (bytes > kMegabyte)
        return formatHundredths(bytes, kMegabyte, decimalSeparator) + " MB";
    if (bytes > kKilobyte)
        return formatHundredths(bytes, kKilobyte, decimalSeparator) + " KB";
    return formatHundredths(bytes, 1, decimalSeparator) + " bytes";
}

std::string sizeHoverText(std::int64_t used, std::int64_t free, std::int64_t total,
                          char32_t decimalSeparator) {
    return "Used Size: " + sizeText(used, decimalSeparator) + "\r" +
           "Free Size: " + sizeText(free, decimalSeparator) + "\r" +
           "Total Size: " + sizeText(total, decimalSeparator);
}

std::int64_t percentUsed(std::int64_t used, std::int64_t total) {
    if (total < 1)
        return 100;
    // Extended precision for the quotient, then rounded to a double before flooring.
    const double percent = static_cast<double>(static_cast<long double>(used) /
                                               static_cast<long double>(total) * 100.0L);
    return static_cast<std::int64_t>(std::floor(percent));
}
