#include "ui/windowrules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    return points > 0 ? std::max(1, mulDiv(points, dpi, 72)) : scaleDimension(designPixels, dpi);
}

int fontPoints(int pixels, int dpi) {
    return mulDiv(pixels, 72, dpi);
}

int scaleDimension(int x, int dpi) {
    return mulDiv(x, dpi, 96);
}

ScreenBox outerBox(const OuterPlacement& placement, int defaultClientWidth, int defaultClientHeight,
                   int minClientHeight, const FrameExtents& frame, const ScreenBox& workArea) {
    ScreenBox outer;
    outer.width = placement.width.value_or(defaultClientWidth + frame.left + frame.right);
    outer.height = placement.height.value_or(defaultClientHeight + frame.top + frame.bottom);
    outer.x = placement.left.value_or(workArea.x + workArea.width - outer.width);
    outer.y = placement.top.value_or(workArea.y + workArea.height - outer.height);
    if (outer.height - frame.top - frame.bottom < minClientHeight)
        return withClientHeight(outer, minClientHeight, frame, workArea);
    return outer;
}

ScreenBox withClientHeight(const ScreenBox& outer, int clientHeight, const FrameExtents& frame,
                           const ScreenBox& workArea) {
    ScreenBox fitted = outer;
    fitted.height = clientHeight + frame.top + frame.bottom;
    const int areaBottom = workArea.y + workArea.height;
    if (outer.y + outer.height == areaBottom)
        fitted.y = areaBottom - fitted.height;
    return fitted;
}

std::string errorReportText(const std::string& message) {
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
    const Point moved{windowTopLeft.x + pointer.x - dx_, windowTopLeft.y + pointer.y - dy_};
    dx_ = pointer.x;
    dy_ = pointer.y;
    return moved;
}
