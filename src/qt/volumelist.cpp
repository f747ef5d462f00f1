/*
 * The Qt face of the volume chooser: a fixed-layout dialog with a caption, a four-column tree of
 * mounts and a Close button, every position and size worked out from one design size and scaled to
 * this screen. The constructor builds the tree, opens the chooser and only then sizes the columns,
 * so the rows shown by then are what gets measured. Rows and ticks that the chooser hands over are
 * drawn with the tree's signals blocked, so only a tick the user makes reaches forwardTick, which
 * passes the row's index and new state back to the chooser.
 */
#include "qt/volumelist.h"

#include "qt/scaling.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

namespace {

// All the geometry below comes from this design size; e.g. the list is 340 − 33 − 49 = 258 design
// pixels high, ending at 291, which leaves an 8-pixel gap above the button at 299 and 8 pixels
// below its 33-pixel height.
constexpr int kDesignWidth = 560;
constexpr int kDesignHeight = 340;

// Why a mount is hidden is what a user looks for, so it comes right after the mount point.
enum Column { MountPointColumn, ReasonColumn, TypeColumn, DeviceColumn };

} // namespace

VolumeList::VolumeList(GadgetLook& gadget, Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      chooser_(gadget, settings, *this) {
    setObjectName("volumeList");
    setWindowTitle("Volumes");
    // Each design number passes through this before it reaches a geometry or font call, so the
    // layout keeps its proportions at any screen scale.
    auto scale = [this](int x) { return scaled(this, x); };
    setFont(pixelFont("Tahoma", scale(11)));
    resize(scale(kDesignWidth), scale(kDesignHeight));

    auto* caption = new QLabel("Ticked volumes have a row in the gadget.", this);
    caption->setObjectName("captionLabel");
    caption->setFont(pixelFont("Tahoma", scale(13)));
    caption->setGeometry(scale(8), scale(8), scale(kDesignWidth - 16), scale(19));

    mountList_ = new QTreeWidget(this);
    mountList_->setObjectName("mountList");
    // Mounts have no children, so the tree draws as a flat list with no expander column.
    mountList_->setRootIsDecorated(false);
    mountList_->setUniformRowHeights(true);
    mountList_->setHeaderLabels({"Mount point", "Hidden by default because", "Type", "Device"});
    mountList_->setGeometry(scale(8), scale(33), scale(kDesignWidth - 16),
                            scale(kDesignHeight - 33 - 49));
    // Opened only after mountList_ exists, because showRows and showTicks write straight into it,
    // and before the sizing below so that the columns fit the rows it put there.
    chooser_.open();
    // A long mount point leaves the reason in sight.
    for (int column : {MountPointColumn, ReasonColumn, TypeColumn}) {
        mountList_->resizeColumnToContents(column);
        // Each of the first three columns is capped at two fifths of the design width, 560 × 2 / 5
        // = 224 design pixels; a mount point that measures 400 is cut to 224.
        mountList_->setColumnWidth(
            column, std::min(mountList_->columnWidth(column), scale(kDesignWidth * 2 / 5)));
    }
    // Keys reach the ticks at once: the first mount is the current one.
    if (mountList_->topLevelItemCount() > 0)
        mountList_->setCurrentItem(mountList_->topLevelItem(0));

    closeButton_ = new QPushButton("Close", this);
    closeButton_->setObjectName("closeButton");
    closeButton_->setFont(pixelFont("Tahoma", scale(16)));
    closeButton_->setGeometry(scale(kDesignWidth - 8 - 100), scale(kDesignHeight - 41), scale(100),
                              scale(33));
    // The one button is the window's default: Enter presses it wherever the focus is.
    closeButton_->setAutoDefault(true);
    closeButton_->setDefault(true);

    // itemChanged also fires for changes of text, and forwardTick then sends the row's current
    // check state whichever column changed; programmatic fills don't arrive here because they run
    // under a signal blocker.
    connect(mountList_, &QTreeWidget::itemChanged, this, &VolumeList::forwardTick);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void VolumeList::showRows(const std::vector<VolumeRow>& rows) {
    // Without the blocker, each setCheckState below would raise itemChanged and hand the chooser's
    // own ticks back to it as if the user had made them; the tree unblocks when this scope ends.
    const QSignalBlocker quiet(mountList_);
    mountList_->clear();
    for (const VolumeRow& row : rows) {
        auto* item = new QTreeWidgetItem(mountList_);
        item->setText(MountPointColumn, QString::fromStdString(row.mountPoint));
        item->setText(ReasonColumn, QString::fromStdString(row.reason));
        item->setText(TypeColumn, QString::fromStdString(row.type));
        item->setText(DeviceColumn, QString::fromStdString(row.device));
        // Not editable, so the only thing a user can change is the tick, and only the mount point
        // column carries a check box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(MountPointColumn, row.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void VolumeList::showTicks(const std::vector<bool>& ticked) {
    const QSignalBlocker quiet(mountList_);
    // Only the rows present in both are touched: with 5 rows and 3 ticks, rows 3 and 4 keep their
    // state, and with 3 rows and 5 ticks, the last two ticks are ignored.
    const int count = std::min(mountList_->topLevelItemCount(), static_cast<int>(ticked.size()));
    for (int i = 0; i < count; ++i)
        mountList_->topLevelItem(i)->setCheckState(
            MountPointColumn, ticked[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

void VolumeList::forwardTick(QTreeWidgetItem* item) {
    // An item that is not a top-level row gives −1 and is skipped, so no index is sent to the
    // chooser for it.
    const int index = mountList_->indexOfTopLevelItem(item);
    if (index >= 0)
        chooser_.setTicked(static_cast<std::size_t>(index),
                           item->checkState(MountPointColumn) == Qt::Checked);
}

// Only a bare key or a keypad key is handled here, the latter so that the numeric keypad's Enter
// counts; Ctrl+Enter, Shift+Escape and the like go on to QWidget.
void VolumeList::keyPressEvent(QKeyEvent* event) {
    // Each tick is written at once, so Escape, like Close, only closes the list; Enter that no
    // control took presses the default button.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            closeButton_->click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}
