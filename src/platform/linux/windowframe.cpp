/*
 * Measures the window manager's decoration around an X11 window through XCB. It climbs the window
 * tree to the ancestor just below the root, which is the frame the manager added. The inset on
 * each side then follows from the two windows' sizes and the window's place inside that frame.
 */
#include "platform/windowframe.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Replies from XCB are freed with std::free, which this pointer does on every path.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

} // namespace

std::optional<WindowFrame> x11WindowFrame(void* xcbConnection, std::uint32_t window) {
    auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
    if (!connection || window == 0)
        return std::nullopt;
    xcb_window_t frame = window;
    for (;;) {
        const auto tree =
            own(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (!tree)
            return std::nullopt;
        // The climb stops at a child of the root or at a window with no parent; that window is the
        // frame.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    // A window that is its own top-level has no frame, so no extents are reported.
    if (frame == window)
        return std::nullopt;
    const auto inner =
        own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const auto outer =
        own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const auto origin = own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, frame, 0, 0), nullptr));
    if (!inner || !outer || !origin)
        return std::nullopt;
    WindowFrame extents;
    extents.left = origin->dst_x;
    extents.top = origin->dst_y;
    // With a frame 820 wide, a window 800 wide and a left inset of 8, the right inset is 820 - 800
    // - 8 = 12.
    extents.right = outer->width - inner->width - extents.left;
    extents.bottom = outer->height - inner->height - extents.top;
    return extents;
}

} // namespace platform
