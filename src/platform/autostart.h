#pragma once

#include <string>

namespace platform {

// Whether the program starts with the user's desktop session: an XDG autostart entry on
// Linux, the per-user Run key on Windows.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool enabled() const = 0;
    // Starts `program` with the session from the next login on, or no longer; a failure
    // throws SystemError and leaves things as they were.
    virtual void enable(const std::string& program) const = 0;
    virtual void disable() const = 0;
};

const Autostart& autostart();

} // namespace platform
