/*
 * Builds the message "System Error.  Code: <code>." plus the system's text on the next line, and
 * keeps the code.
 */
#include "platform/systemerror.h"

namespace platform {

SystemError::SystemError(int code, const std::string& systemText)
    : std::runtime_error("System Error.  Code: " + std::to_string(code) + ".\n" + systemText),
      code_(code) {}

} // namespace platform
