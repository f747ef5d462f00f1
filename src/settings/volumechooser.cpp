#include "settings/volumechooser.h"

#include "settings/gadgetlook.h"
#include "settings/settings.h"
#include "settings/volumechoice.h"

#include <algorithm>

VolumeChooser::VolumeChooser(GadgetLook& gadget, Settings& settings, VolumeListView& view)
    : gadget_(gadget), settings_(settings), view_(view) {}

void VolumeChooser::open() {
    mounts_ = gadget_.volumes().listMounts();
    // A machine has a few drives and many mounts the rule hides (/proc, /sys, /run, ...): the
    // drives come first, so that the list opens on what the user knows. Each part keeps the
    // system's order, the rows' own (natural order of the mount points on Linux).
    std::stable_partition(mounts_.begin(), mounts_.end(), [](const platform::MountFacts& facts) {
        return facts.verdict == platform::MountVerdict::Drive;
    });
    const VolumeChoice choice = gadget_.volumeChoice();
    std::vector<VolumeRow> rows;
    for (const platform::MountFacts& facts : mounts_) {
        rows.push_back({facts.root,
                        facts.verdict == platform::MountVerdict::Drive ? std::string()
                                                                       : verdictText(facts.verdict),
                        facts.fsType, facts.device, withChoice(facts, choice).shown});
    }
    view_.showRows(rows);
}

void VolumeChooser::setTicked(std::size_t index, bool show) {
    if (index >= mounts_.size())
        return;
    const platform::MountFacts& mount = mounts_[index];
    if (withChoice(mount, gadget_.volumeChoice()).shown == show)
        return;
    try {
        storeVolumeChoice(settings_.file(), mount.root, choiceFor(mount, show));
    } catch (...) {
        showStoredChoice();
        throw;
    }
    showStoredChoice();
}

void VolumeChooser::showStoredChoice() {
    const VolumeChoice choice = readVolumeChoice(settings_.file());
    gadget_.setVolumeChoice(choice);
    std::vector<bool> ticked;
    for (const platform::MountFacts& facts : mounts_)
        ticked.push_back(withChoice(facts, choice).shown);
    view_.showTicks(ticked);
}
