/*
 * Holds the geometry rules for a window: DPI scaling by rounded integer arithmetic, finding the
 * screen a window belongs to, bringing back a window that shows on no screen, computing its first
 * outer box, and turning pointer motion into moves. screenOf is the shared step: the screen with
 * the largest overlap, else the one nearest by squared gap; onScreens and afterScreensChange move
 * a box into that screen's work area only when needed.
 */
#include "ui/windowrules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Computes a * b / c in 64 bits, rounding half away from zero, and returns -1 when c is 0 or the
// result leaves the int range; mulDiv(10, 120, 96) is (1200 + 48) / 96 = 13.
int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude =
        ((product < 0 ? -product : product) + half) / (c < 0 ? -static_cast<std::int64_t>(c) : c);
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

int fontPixels(int points, int dpi, int designPixels) {
    // Positive points scale by dpi / 72 and give at least 1 pixel, so 9 points at 96 dpi give (864
    // + 36) / 72 = 12; otherwise the design size is scaled from 96 dpi.
    return points > 0 ? std::max(1, mulDiv(points, dpi, 72)) : scaleDimension(designPixels, dpi);
}

int fontPoints(int pixels, int dpi) {
    return mulDiv(pixels, 72, dpi);
}

int scaleDimension(int x, int dpi) {
    return mulDiv(x, dpi, 96);
}

namespace {

// The intersection's area, 0 when the boxes share no pixel; each edge is widened to 64 bits before
// the addition, so x + width cannot overflow.
std::int64_t overlap(const ScreenBox& a, const ScreenBox& b) {
    const std::int64_t w =
        std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width) -
        std::max(a.x, b.x);
    const std::int64_t h =
        std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height) -
        std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The squared length of the shortest line between the two rectangles, 0 when they touch.
std::int64_t gap(const ScreenBox& a, const ScreenBox& b) {
    const auto apart = [](std::int64_t lowA, std::int64_t highA, std::int64_t lowB,
                          std::int64_t highB) {
        return std::max<std::int64_t>({0, lowB - highA, lowA - highB});
    };
    const std::int64_t dx =
        apart(a.x, std::int64_t{a.x} + a.width, b.x, std::int64_t{b.x} + b.width);
    const std::int64_t dy =
        apart(a.y, std::int64_t{a.y} + a.height, b.y, std::int64_t{b.y} + b.height);
    return dx * dx + dy * dy;
}

// `low` moved the least way that puts [low, low + length) inside [areaLow, areaLow +
// areaLength), or onto areaLow when it is longer.
int within(int low, int length, int areaLow, int areaLength) {
    return std::max(areaLow, std::min(low, areaLow + areaLength - length));
}

} // namespace

const ScreenArea* screenOf(const ScreenBox& outer, const ScreenLayout& screens) {
    const ScreenArea* best = nullptr;
    std::int64_t bestOverlap = 0;
    for (const ScreenArea& screen : screens)
        if (const std::int64_t shown = overlap(outer, screen.geometry); shown > bestOverlap) {
            best = &screen;
            bestOverlap = shown;
        }
    if (best)
        return best;
    // Reached only when no screen overlaps: the smallest squared gap wins, the earlier screen on
    // ties as above, and an empty layout gives null.
    std::int64_t bestGap = 0;
    for (const ScreenArea& screen : screens)
        if (const std::int64_t distance = gap(outer, screen.geometry);
            !best || distance < bestGap) {
            best = &screen;
            bestGap = distance;
        }
    return best;
}

namespace {

ScreenBox wholeOn(const ScreenBox& outer, const ScreenBox& area) {
    ScreenBox moved = outer;
    moved.x = within(outer.x, outer.width, area.x, area.width);
    moved.y = within(outer.y, outer.height, area.y, area.height);
    return moved;
}

} // namespace

ScreenBox onScreens(const ScreenBox& outer, const ScreenLayout& screens) {
    const ScreenArea* nearest = screenOf(outer, screens);
    // A box with any visible part stays where it is; only one that lies wholly off every screen
    // moves into the nearest screen's work area.
    if (!nearest || overlap(outer, nearest->geometry) > 0)
        return outer;
    return wholeOn(outer, nearest->workArea);
}

ScreenBox afterScreensChange(const ScreenBox& outer, const ScreenLayout& before,
                             const ScreenLayout& after) {
    const ScreenArea* was = screenOf(outer, before);
    const bool kept = was && std::any_of(after.begin(), after.end(), [&](const ScreenArea& s) {
                          return s.geometry == was->geometry;
                      });
    if (kept || after.empty())
        return onScreens(outer, after);
    // Its screen is gone, so the box is moved wholly onto the work area of the screen now nearest,
    // even if part of it still shows.
    return wholeOn(outer, screenOf(outer, after)->workArea);
}

ScreenBox outerBox(const OuterPlacement& placement, int defaultClientWidth, int defaultClientHeight,
                   int minClientHeight, const FrameExtents& frame, const ScreenLayout& screens) {
    const ScreenBox primaryArea = screens.empty() ? ScreenBox{} : screens.front().workArea;
    ScreenBox outer;
    outer.width = placement.width.value_or(defaultClientWidth + frame.left + frame.right);
    outer.height = placement.height.value_or(defaultClientHeight + frame.top + frame.bottom);
    outer.x = placement.left.value_or(primaryArea.x + primaryArea.width - outer.width);
    outer.y = placement.top.value_or(primaryArea.y + primaryArea.height - outer.height);
    if (outer.height - frame.top - frame.bottom < minClientHeight) {
        const ScreenArea* screen = screenOf(outer, screens);
        outer = withClientHeight(outer, minClientHeight, frame,
                                 screen ? screen->workArea : primaryArea);
    }
    return onScreens(outer, screens);
}

ScreenBox withClientHeight(const ScreenBox& outer, int clientHeight, const FrameExtents& frame,
                           const ScreenBox& workArea) {
    ScreenBox fitted = outer;
    fitted.height = clientHeight + frame.top + frame.bottom;
    const int areaBottom = workArea.y + workArea.height;
    // A box resting on the work area's bottom keeps its bottom edge there and grows upward;
    // otherwise its top stays put.
    if (outer.y + outer.height == areaBottom)
        fitted.y = areaBottom - fitted.height;
    return fitted;
}

std::string errorReportText(const std::string& message) {
    // Adds a full stop when the last byte is above '.', so text ending in '.', '!', ',' or a space
    // stays as it is, while '?' or a non-ASCII byte gets one; empty text stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

bool DragRule::press(Button button, Point pointer) {
    if (button == Button::Right)
        return false;
    dx_ = pointer.x;
    dy_ = pointer.y;
    dragging_ = true;
    return true;
}

std::optional<DragRule::Point> DragRule::move(Point pointer, Point windowTopLeft) {
    if (!dragging_)
        return std::nullopt;
    // Moves the window by the pointer's change since the last event, then makes this point the
    // reference: top-left (100, 50), last point (10, 10) and pointer (15, 12) give (105, 52).
    const Point moved{windowTopLeft.x + pointer.x - dx_, windowTopLeft.y + pointer.y - dy_};
    dx_ = pointer.x;
    dy_ = pointer.y;
    return moved;
}
