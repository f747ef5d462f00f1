/*
 * Turns a system error code into text, "Unknown error N" when the system has none, and into a
 * SystemError carrying both.
 */
#include "platform/systemerror.h"

#include "platform/win32/systemtext.h"

#include <string>

namespace platform {

std::string systemErrorText(int code) {
    std::string message = systemText(static_cast<DWORD>(code));
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return message;
}

SystemError osError(int code) {
    return SystemError(code, systemErrorText(code));
}

} // namespace platform
