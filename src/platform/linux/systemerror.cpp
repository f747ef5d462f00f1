#include "platform/systemerror.h"

#include <cstring>

namespace platform {

std::string systemErrorText(int code) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in `buffer`.
    return strerror_r(code, buffer, sizeof buffer);
}

SystemError osError(int code) {
    return SystemError(code, systemErrorText(code));
}

} // namespace platform
