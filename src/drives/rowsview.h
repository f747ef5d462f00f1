#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What one drive row shows, as the rows decide it; the face only draws it.
struct RowModel {
    // The drive's root text, never shown.
    std::string root;
    // The drive's name and, on a line of its own, its volume label in brackets.
    std::string driveText;
    // Per cent used, 0 to 100.
    int percent = 0;
    // In the settings file's colour layout; the fore colour is the warning colour while the
    // volume is at or past a warning limit.
    std::uint32_t gaugeBack = 0;
    std::uint32_t gaugeFore = 0;
    // Lines separated by carriage returns: since when a silent drive has not answered, then
    // its size figures and when it will be full.
    std::string hoverText;
    // While the drive does not answer: the time of day it was last asked, else empty.
    std::string silentSince;
    // Drawn faded: the drive does not answer and shows its last figures.
    bool faded = false;

    bool operator==(const RowModel&) const = default;
};

// The face of the gadget's rows. Rows are counted from the top, in the order the drives are
// listed.
class RowsView {
public:
    virtual ~RowsView() = default;

    // Throws every row away and shows these instead.
    virtual void rebuildRows(const std::vector<RowModel>& rows) = 0;
    // The height its rows take together, every row whole, in screen pixels; none, no height.
    virtual int rowsHeight() const = 0;
    // Shows row `index` as `row` says from now on; its root and drive text stay as built.
    virtual void updateRow(std::size_t index, const RowModel& row) = 0;
};

// Who keeps the window that shows the rows as tall as they need.
class RowsListener {
public:
    virtual ~RowsListener() = default;

    // The rows were built anew for a listing with drives and now take `height` screen pixels
    // (RowsView::rowsHeight). A listing without any drive leaves the window as it is.
    virtual void rowsRebuilt(int height) = 0;
};
