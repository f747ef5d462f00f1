#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The widths of the frame a window manager put around a top-level X window.
struct WindowFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Read from the window tree of the X connection (an xcb_connection_t): the frame is the
// window's ancestor just below the root. Nothing when the window is not framed or the tree
// cannot be read.
std::optional<WindowFrame> x11WindowFrame(void* xcbConnection, std::uint32_t window);

} // namespace platform
