#pragma once

namespace platform {

// A calendar date in the user's time zone.
struct LocalDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    bool operator==(const LocalDate&) const = default;
};

// The wall clock, for the rules that count per calendar day.
class Clock {
public:
    virtual ~Clock() = default;

    // Today in the user's time zone, as it is at the moment of the call.
    virtual LocalDate today() const = 0;
};

const Clock& clock();

} // namespace platform
