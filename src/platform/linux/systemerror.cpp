#include "platform/systemerror.h"

#include <cstring>

namespace platform {

SystemError osError(int code) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in `buffer`.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return SystemError(code, text);
}

} // namespace platform
