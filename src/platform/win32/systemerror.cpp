#include "platform/systemerror.h"

#include "platform/win32/systemtext.h"

#include <string>

namespace platform {

SystemError osError(int code) {
    std::string message = systemText(static_cast<DWORD>(code));
    if (message.empty())
        message = "Unknown error " + std::to_string(code);
    return SystemError(code, message);
}

} // namespace platform
