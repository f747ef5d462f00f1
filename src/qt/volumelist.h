#pragma once

#include "settings/volumechoice.h"

#include <QWidget>
#include <vector>

class GadgetLook;
class Settings;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Every mount of the mount table, each with a tick when the gadget shows a row for it and,
// when the rule hides it, why. Ticking or clearing one shows or hides its row at once and
// writes the choice to the settings file at once.
class VolumeList : public QWidget {
    Q_OBJECT

public:
    VolumeList(GadgetLook& gadget, Settings& settings, QWidget* parent);

    QTreeWidget* mountList() const { return mountList_; }
    QPushButton* closeButton() const { return closeButton_; }

    // Stores what the user made of the item's tick and shows the rows by it.
    void applyTick(QTreeWidgetItem* item);

private:
    // Every tick as the program's state has it.
    void showTicks();

    QTreeWidget* mountList_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    GadgetLook& gadget_;
    Settings& settings_;
    // The table as it was when the list opened, one entry per item.
    std::vector<platform::MountFacts> mounts_;
};
