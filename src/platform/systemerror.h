#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one error type at the platform boundary: an operating-system error code and the
// system's own text for it, worded as the desktop's error report has always shown them.
class SystemError : public std::runtime_error {
public:
    SystemError(int code, const std::string& systemText);

    int code() const { return code_; }

private:
    int code_;
};

// The OS error for `code` with the system's text for it.
SystemError osError(int code);

// The system's text for the error `code` alone; safe on any thread, unlike strerror.
std::string systemErrorText(int code);

} // namespace platform
