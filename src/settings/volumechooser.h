#pragma once

#include "platform/volumes.h"

#include <cstddef>
#include <string>
#include <vector>

class GadgetLook;
class Settings;

// One mount as the list of volumes shows it.
struct VolumeRow {
    std::string mountPoint;
    // Why the rule hides it; empty for a drive.
    std::string reason;
    std::string type;
    std::string device;
    bool ticked = false;
    bool operator==(const VolumeRow&) const = default;
};

// What the list of volumes shows, whichever toolkit draws it.
class VolumeListView {
public:
    virtual ~VolumeListView() = default;
    // Every mount: the drives first, then the mounts the rule hides, each in the system's
    // order.
    virtual void showRows(const std::vector<VolumeRow>& rows) = 0;
    // Every row's tick, in the order of the rows; showing them is no change of the user's.
    virtual void showTicks(const std::vector<bool>& ticked) = 0;
};

// What the list of volumes does: every mount of the mount table, the drives first, with a
// tick when the gadget shows a row for it; ticking or clearing one shows or hides its row at once
// and writes the choice to the settings file at once.
class VolumeChooser {
public:
    VolumeChooser(GadgetLook& gadget, Settings& settings, VolumeListView& view);

    // Reads the mount table and shows its rows; writes nothing.
    void open();
    // The user ticked (`show`) or cleared the row at `index`. The file is what counts: after
    // a write, also one that failed, the gadget and the ticks show what it holds, and a
    // failure is thrown on (SettingsWriteError).
    void setTicked(std::size_t index, bool show);

private:
    void showStoredChoice();

    GadgetLook& gadget_;
    Settings& settings_;
    VolumeListView& view_;
    // The table as it was when the list opened, one entry per row.
    std::vector<platform::MountFacts> mounts_;
};
