#pragma once

#include <string>

namespace platform {

// The user's locale, as it was when the program started.
class Locale {
public:
    virtual ~Locale() = default;

    // Upper case by the locale's rules, for every script, not only A to Z.
    virtual std::string toUpper(const std::string& utf8) const = 0;
    virtual char32_t decimalSeparator() const = 0;
};

const Locale& locale();

} // namespace platform
