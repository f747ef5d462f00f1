/*
 * Builds an OSError from a system error code with the system's text, or "Unknown error N" when
 * there is none.
 */
#include "platform/oserror.h"

#include "platform/win32/systemtext.h"

#include <string>

namespace platform {

OSError osError(int code) {
    std::string message = systemText(static_cast<DWORD>(code));
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return OSError(code, message);
}

} // namespace platform
