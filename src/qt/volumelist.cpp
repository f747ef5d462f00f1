#include "qt/volumelist.h"

#include "qt/scaling.h"
#include "settings/gadgetlook.h"
#include "settings/settings.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

namespace {

constexpr int kDesignWidth = 560;
constexpr int kDesignHeight = 340;

// Why a mount is hidden is what a user looks for, so it comes right after the mount point.
enum Column { MountPointColumn, ReasonColumn, TypeColumn, DeviceColumn };

QFont tahoma(int pixels) {
    return pixelFont("Tahoma", pixels);
}

} // namespace

VolumeList::VolumeList(GadgetLook& gadget, Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      gadget_(gadget), settings_(settings) {
    setObjectName("volumeList");
    setWindowTitle("Volumes");
    auto scale = [this](int x) { return scaled(this, x); };
    setFont(tahoma(scale(11)));
    resize(scale(kDesignWidth), scale(kDesignHeight));

    auto* caption = new QLabel("Ticked volumes have a row in the gadget.", this);
    caption->setObjectName("captionLabel");
    caption->setFont(tahoma(scale(13)));
    caption->setGeometry(scale(8), scale(8), scale(kDesignWidth - 16), scale(19));

    mountList_ = new QTreeWidget(this);
    mountList_->setObjectName("mountList");
    mountList_->setRootIsDecorated(false);
    mountList_->setUniformRowHeights(true);
    mountList_->setHeaderLabels({"Mount point", "Hidden by default because", "Type", "Device"});
    mountList_->setGeometry(scale(8), scale(33), scale(kDesignWidth - 16),
                            scale(kDesignHeight - 33 - 49));
    for (platform::MountFacts& facts : gadget_.volumes().listMounts()) {
        auto* item = new QTreeWidgetItem(mountList_);
        item->setText(MountPointColumn, QString::fromStdString(facts.root));
        item->setText(TypeColumn, QString::fromStdString(facts.fsType));
        item->setText(DeviceColumn, QString::fromStdString(facts.device));
        if (facts.verdict != platform::MountVerdict::Drive)
            item->setText(ReasonColumn, QString::fromStdString(verdictText(facts.verdict)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        mounts_.push_back(std::move(facts));
    }
    showTicks();
    // A long mount point leaves the reason in sight.
    for (int column : {MountPointColumn, ReasonColumn, TypeColumn}) {
        mountList_->resizeColumnToContents(column);
        mountList_->setColumnWidth(
            column, std::min(mountList_->columnWidth(column), scale(kDesignWidth * 2 / 5)));
    }
    // Keys reach the ticks at once: the first mount is the current one.
    if (mountList_->topLevelItemCount() > 0)
        mountList_->setCurrentItem(mountList_->topLevelItem(0));

    closeButton_ = new QPushButton("Close", this);
    closeButton_->setObjectName("closeButton");
    closeButton_->setFont(tahoma(scale(16)));
    closeButton_->setGeometry(scale(kDesignWidth - 8 - 100), scale(kDesignHeight - 41), scale(100),
                              scale(33));

    connect(mountList_, &QTreeWidget::itemChanged, this, &VolumeList::applyTick);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void VolumeList::showTicks() {
    const QSignalBlocker quiet(mountList_);
    const VolumeChoice choice = gadget_.volumeChoice();
    for (int i = 0; i < mountList_->topLevelItemCount(); ++i) {
        const ListedMount m = withChoice(mounts_[static_cast<std::size_t>(i)], choice);
        mountList_->topLevelItem(i)->setCheckState(MountPointColumn,
                                                   m.shown ? Qt::Checked : Qt::Unchecked);
    }
}

void VolumeList::applyTick(QTreeWidgetItem* item) {
    const int index = mountList_->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    const platform::MountFacts& mount = mounts_[static_cast<std::size_t>(index)];
    const bool show = item->checkState(MountPointColumn) == Qt::Checked;
    if (withChoice(mount, gadget_.volumeChoice()).shown == show)
        return;
    // The file is what counts: after a write that failed the rows and ticks show what it
    // still holds, and the error is reported where every handler's error is.
    auto showStored = [this] {
        gadget_.setVolumeChoice(readVolumeChoice(settings_.file()));
        showTicks();
    };
    try {
        storeVolumeChoice(settings_.file(), mount.root, choiceFor(mount, show));
    } catch (...) {
        showStored();
        throw;
    }
    showStored();
}
