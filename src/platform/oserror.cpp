/*
 * Builds the message from the code and the system's text, and keeps the code.
 */
#include "platform/oserror.h"

namespace platform {

OSError::OSError(int code, const std::string& systemText)
    : std::runtime_error("System Error.  Code: " + std::to_string(code) + ".\n" + systemText),
      code_(code) {}

} // namespace platform
