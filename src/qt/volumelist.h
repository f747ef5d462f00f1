#pragma once

#include "settings/volumechooser.h"

#include <QWidget>

class GadgetLook;
class Settings;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Every mount of the mount table, each with a tick when the gadget shows a row for it and,
// when the rule hides it, why. What a tick does is VolumeChooser's; the list draws the rows
// and forwards the ticks.
class VolumeList : public QWidget, private VolumeListView {
    Q_OBJECT

public:
    VolumeList(GadgetLook& gadget, Settings& settings, QWidget* parent);

    QTreeWidget* mountList() const { return mountList_; }
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRows(const std::vector<VolumeRow>& rows) override;
    void showTicks(const std::vector<bool>& ticked) override;
    void forwardTick(QTreeWidgetItem* item);

    QTreeWidget* mountList_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    VolumeChooser chooser_;
};
