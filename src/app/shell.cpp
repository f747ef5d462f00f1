/*
 * Holds the shell's rules that need no window: DPI scaling by integer multiply and divide with
 * rounding, the text of error reports, the choice of the settings folder through a write probe,
 * and the arithmetic of dragging a window by the pointer.
 */
#include "app/shell.h"

#include "platform/filesystem.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Rounding works on magnitudes, so halves go away from zero whatever the signs: MulDiv(3, 120,
    // 96) gives (360 + 48) / 96 = 4, and MulDiv(-3, 120, 96) gives -4.
    const std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude =
        ((product < 0 ? -product : product) + half) / (c < 0 ? -static_cast<std::int64_t>(c) : c);
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

int ScaleDimension(int x, int dpi) {
    return MulDiv(x, dpi, 96);
}

std::string ErrorReportText(const std::string& message) {
    // The byte is read unsigned, so a text ending in ')' (below the full stop) stays as it is,
    // while one ending in 'd' or in any byte of 0x80 or above gets a full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

bool FolderWritable(const std::string& folder, const platform::FileSystem& fs) {
    std::string probe = folder;
    if (probe.empty() || probe.back() != fs.separator())
        probe += fs.separator();
    return fs.probeCreate(probe + "chk.tmp");
}

std::string DecideDataFolder(const std::string& exeFolder, const std::string& companyName,
                             const std::string& productName, const platform::FileSystem& fs) {
    const char sep = fs.separator();
    if (FolderWritable(exeFolder, fs))
        return exeFolder.empty() || exeFolder.back() != sep ? exeFolder + sep : exeFolder;
    const std::string base = fs.userDataFolder();
    // A fresh Linux account may not have its config folder yet; where it exists (always
    // on Windows) this creation fails and changes nothing.
    if (!base.empty())
        fs.createFolder(base);
    const std::string company = base + sep + companyName;
    const std::string product = company + sep + productName;
    fs.createFolder(company);
    fs.createFolder(product);
    return product + sep;
}

bool DragRule::press(Button button, Point pointer) {
    if (button == Button::Right)
        return false;
    dx = pointer.x;
    dy = pointer.y;
    dragging = true;
    return true;
}

std::optional<DragRule::Point> DragRule::move(Point pointer, Point windowTopLeft) {
    if (!dragging)
        return std::nullopt;
    // Shifts by the pointer's step since the last event: with the pointer going from (100, 50) to
    // (110, 45) and the window at (300, 200), the new top-left is (310, 195).
    const Point moved{windowTopLeft.x + pointer.x - dx, windowTopLeft.y + pointer.y - dy};
    dx = pointer.x;
    dy = pointer.y;
    return moved;
}
