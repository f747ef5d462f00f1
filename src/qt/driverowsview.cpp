#include "qt/driverowsview.h"

#include "qt/application.h"
#include "qt/bargauge.h"
#include "qt/colors.h"
#include "qt/driverow.h"
#include "qt/gadgetwindow.h"

#include <QLabel>

namespace {

constexpr int kRowHeight = 50; // design pixels

void showLabelLook(DriveRow* row, const GadgetWindow& window) {
    row->driveLabel()->setFont(window.font());
    row->setLabelColor(window.palette().color(QPalette::WindowText));
}

void show(DriveRow* row, const RowModel& model) {
    BarGauge* gauge = row->gauge();
    gauge->setProgress(model.percent);
    gauge->setBackColor(toQColor(model.gaugeBack));
    gauge->setForeColor(toQColor(model.gaugeFore));
    row->setDimmed(model.faded);
    row->setHoverText(QString::fromStdString(model.hoverText));
}

} // namespace

void DriveRowsView::clear() {
    // Each slot is emptied before its row goes, so nothing can reach a destroyed row.
    while (!rows_.empty()) {
        DriveRow* row = rows_.back();
        rows_.pop_back();
        delete row;
    }
}

void DriveRowsView::rebuildRows(const std::vector<RowModel>& rows) {
    clear();
    // The gadget is a tool window that is seldom the active one; its hover texts must show
    // on every visit all the same, where Qt shows them only in the active window.
    window_.setAttribute(Qt::WA_AlwaysShowToolTips);
    // Walked backwards, each new row going on top, so the rows read in list order.
    for (std::size_t i = rows.size(); i-- > 0;) {
        const RowModel& model = rows[i];
        auto* row = new DriveRow(window_.scaleDimension(3), &window_);
        rows_.push_back(row);
        row->resize(window_.width(), window_.scaleDimension(kRowHeight));
        window_.alignTop(row);

        row->setDriveText(QString::fromStdString(model.driveText));
        row->setDriveRoot(model.root);
        showLabelLook(row, window_);
        row->setGaugeMargins(window_.scaleDimension(3), window_.scaleDimension(3));
        row->setDesignFont(window_.designFont());
        if (runningApplication())
            row->hoverArea()->setToolTipDuration(runningApplication()->hintHidePause());
        for (QWidget* element :
             {static_cast<QWidget*>(row->driveLabel()), row->labelPanel(), row->hoverArea()})
            window_.wireMouse(element);
        show(row, model);
        row->show();
    }
}

int DriveRowsView::rowsHeight() const {
    // Each row is a whole scaled row high, so the window needs their sum: a scaled sum can
    // fall short of it by a pixel or two at some resolutions.
    return count() * window_.scaleDimension(kRowHeight);
}

void DriveRowsView::updateRow(std::size_t index, const RowModel& model) {
    if (index >= rows_.size())
        return;
    show(rows_[rows_.size() - 1 - index], model);
}

void DriveRowsView::followWindowLook() {
    for (DriveRow* row : rows_)
        showLabelLook(row, window_);
}
