#include "platform/windowframe.h"

namespace platform {

// Windows has no X window tree; the toolkit knows its frames.
std::optional<WindowFrame> x11WindowFrame(void*, std::uint32_t) {
    return std::nullopt;
}

} // namespace platform
