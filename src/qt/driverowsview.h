#pragma once

#include "drives/rowsview.h"

#include <cstddef>
#include <vector>

class DriveRow;
class GadgetWindow;

// The gadget's rows as widgets, children of the gadget window, which they go with: each row
// is built and shown as the rows tell it, and pressing on one drags the window.
class DriveRowsView : public RowsView {
public:
    // The window the rows go into.
    explicit DriveRowsView(GadgetWindow& window) : window_(window) {}
    DriveRowsView(const DriveRowsView&) = delete;
    DriveRowsView& operator=(const DriveRowsView&) = delete;

    void rebuildRows(const std::vector<RowModel>& rows) override;
    int rowsHeight() const override;
    void updateRow(std::size_t index, const RowModel& row) override;

    // Every row's drive label in the window's font and text colour, as they now are.
    void followWindowLook();

    // Slot 0 is the bottom row; slots up to count() - 1 are in use.
    DriveRow* at(int slot) const { return rows_[static_cast<std::size_t>(slot)]; }
    int count() const { return static_cast<int>(rows_.size()); }

private:
    void clear();

    GadgetWindow& window_;
    // Bottom row first.
    std::vector<DriveRow*> rows_;
};
