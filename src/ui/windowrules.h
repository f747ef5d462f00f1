#pragma once

#include <optional>
#include <string>
#include <vector>

// Small rules that every window of the program follows and that need no window.

inline constexpr char kApplicationTitle[] = "Volumetta";
inline constexpr int kHintHidePause = 60000;

// Design pixels (96 per inch) to screen pixels: x * dpi / 96 with a 64-bit intermediate,
// rounded to nearest with halves away from zero, as mulDiv rounds.
int scaleDimension(int x, int dpi);

// mulDiv(a, b, c); -1 when c is 0 or the result does not fit.
int mulDiv(int a, int b, int c);

// A font size in points as pixels at `dpi` (as Windows turns points into a negative font
// height), at least one; a size of nothing or less cannot be meant and gives `designPixels`
// (a size at 96 dpi) scaled to `dpi`.
int fontPixels(int points, int dpi, int designPixels);
// The size in points of a font `pixels` high at `dpi`.
int fontPoints(int pixels, int dpi);

// The text of the default error report: a full stop is added unless the text is empty or
// already ends in a character whose code is at most that of the full stop.
std::string errorReportText(const std::string& message);

// A rectangle on the screen, and the widths a window manager's frame adds on each side.
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenBox&) const = default;
};
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// One screen of the desktop: all of it, and its work area (the screen less the panels).
struct ScreenArea {
    ScreenBox geometry;
    ScreenBox workArea;
    bool operator==(const ScreenArea&) const = default;
};
// The desktop's screens as plain data, the primary one first.
using ScreenLayout = std::vector<ScreenArea>;

// Where a window goes, as stored: each of its outer left, top, width and height (frame
// included), or nothing for the default.
struct OuterPlacement {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
};

// The outer rectangle that the placement gives: the stored size, or the client's default
// size plus the frame; the stored place, or the one that puts the outer right and bottom
// edges on the primary screen's work area's. A height that would leave the client less than
// `minClientHeight` is raised to it as withClientHeight raises it. A place that leaves the
// window on no screen at all (a screen that is gone) is moved onto the nearest screen's work
// area, whole (onScreens); a window partly on a screen stays where it is.
ScreenBox outerBox(const OuterPlacement& placement, int defaultClientWidth, int defaultClientHeight,
                   int minClientHeight, const FrameExtents& frame, const ScreenLayout& screens);

// The outer rectangle of the window at `outer` once its client is `clientHeight` high, its
// width kept: a window whose outer bottom edge sits on the work area's bottom edge keeps it
// there (it grows and shrinks upward), any other keeps its top.
ScreenBox withClientHeight(const ScreenBox& outer, int clientHeight, const FrameExtents& frame,
                           const ScreenBox& workArea);

// The screen that shows the most of `outer`, else the one nearest to it (the first of equals);
// nothing when there are no screens.
const ScreenArea* screenOf(const ScreenBox& outer, const ScreenLayout& screens);

// `outer` as it is when some screen shows any of it; else moved the least way that puts it
// whole on the nearest screen's work area (its top-left corner there when it is larger).
ScreenBox onScreens(const ScreenBox& outer, const ScreenLayout& screens);

// Where a window at `outer` goes when the screens change from `before` to `after`: where it
// is while the screen that showed the most of it is still there as it was (onScreens); else,
// its screen gone or changed, whole onto the nearest screen left, moved the least way, since
// what a window manager leaves showing of it may be a sliver.
ScreenBox afterScreensChange(const ScreenBox& outer, const ScreenLayout& before,
                             const ScreenLayout& after);

// The drag rule of the program's windows: any button but the right one starts a drag, a
// move while dragging shifts the window by the pointer's step since the last event, and any
// release ends it. Points and positions are in screen coordinates.
class DragRule {
public:
    enum class Button { Left, Right, Middle, Other };
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    // Returns true when the press starts a drag.
    bool press(Button button, Point pointer);
    // The window's new top-left, or nothing when no drag is under way.
    std::optional<Point> move(Point pointer, Point windowTopLeft);
    void release() { dragging_ = false; }
    bool isDragging() const { return dragging_; }

private:
    bool dragging_ = false;
    // The pointer's position at the last press or move.
    int dx_ = 0;
    int dy_ = 0;
};
