#pragma once

#include <optional>
#include <string>

namespace platform {
class FileSystem;
}

// Small rules of the application shell that need no window.

inline constexpr char kInstanceMarkerName[] = "OMBRANE_Volumetta";
inline constexpr char kApplicationTitle[] = "Volumetta";
inline constexpr int kHintHidePause = 60000;

// Design pixels (96 per inch) to screen pixels: x * dpi / 96 with a 64-bit intermediate,
// rounded to nearest with halves away from zero, as MulDiv rounds.
int ScaleDimension(int x, int dpi);

// MulDiv(a, b, c); -1 when c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);

// The text of the default error report: a full stop is added unless the text is empty or
// already ends in a character whose code is at most that of the full stop.
std::string ErrorReportText(const std::string& message);

// Creates "chk.tmp" in `folder` as a new file and removes it at once.
bool FolderWritable(const std::string& folder, const platform::FileSystem& fs);

// The folder of the settings file, ending in the separator: the executable's folder when
// it passes the write probe, else CompanyName/ProductName inside the user's application
// data folder (created here; failures are ignored).
std::string DecideDataFolder(const std::string& exeFolder, const std::string& companyName,
                             const std::string& productName, const platform::FileSystem& fs);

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
    void release() { dragging = false; }

    bool dragging = false;
    int dx = 0;
    int dy = 0;
};
