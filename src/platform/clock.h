#pragma once

#include <chrono>

namespace platform {

// A calendar date in the user's time zone.
struct LocalDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    bool operator==(const LocalDate&) const = default;
};

// The clocks: the calendar day for the rules that count per day, and a steady time for how
// fast something changes.
class Clock {
public:
    virtual ~Clock() = default;

    // Today in the user's time zone, as it is at the moment of the call.
    virtual LocalDate today() const = 0;
    // A time that only ever goes forward, for spans between two moments of one run: setting
    // the wall clock moves it not at all.
    virtual std::chrono::steady_clock::time_point now() const {
        return std::chrono::steady_clock::now();
    }
};

const Clock& clock();

} // namespace platform
