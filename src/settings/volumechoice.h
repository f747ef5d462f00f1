#pragma once

#include "platform/volumes.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SettingsFile;

// The volumes a user chose to show or to hide, overriding the rule that picks the drives.
// A choice names a mount point; a mount point that is not mounted simply has no row.
//
// In settings.ini they are two numbered lists in section [Volumes], "Show1", "Show2", ... and
// "Hide1", "Hide2", ..., each value one mount point. A list ends at the first number that is
// absent; an empty value is a freed place, kept so that no later entry is lost, and the next
// choice reuses it. A value is percent-encoded: "%", space, the quotes, ";", "#", "=", "[",
// "]", the backslash, control characters and bytes that are no UTF-8 are written as "%" and
// two upper-case hex digits, so that every mount point survives the file's trimming, quoting
// and comments; other letters, non-ASCII ones too, stay as they are. An entry that does not
// decode (a "%" without two hex digits, or nothing at all) is skipped and kept in the file.
struct VolumeChoice {
    std::set<std::string> shown;
    std::set<std::string> hidden;

    bool empty() const { return shown.empty() && hidden.empty(); }
    bool operator==(const VolumeChoice&) const = default;
};

inline constexpr char kVolumesSection[] = "Volumes";

std::string encodeMountPoint(std::string_view mountPoint);
// The mount point, or nothing when the text is no encoding of one.
std::optional<std::string> decodeMountPoint(std::string_view text);

// The choice as settings.ini holds it. When a mount point is in both lists, showing wins:
// a row the user sees is one the user can hide again.
VolumeChoice readVolumeChoice(const SettingsFile& ini);

// Stores that the mount point is to be shown, hidden, or left to the rule (nothing), each
// with one or two writes; every other entry stays where it is. Throws SettingsWriteError.
void storeVolumeChoice(SettingsFile& ini, const std::string& mountPoint, std::optional<bool> show);

// A mount of the table with what the user's choice makes of it.
struct ListedMount {
    platform::MountFacts facts;
    bool shown = false;
    // The user's choice, not the rule, decides whether it is shown.
    bool chosen = false;
};

// The mount with what the choice makes of it.
ListedMount withChoice(platform::MountFacts facts, const VolumeChoice& choice);

// Every mount of the table, in its order, shown or hidden.
std::vector<ListedMount> listMounts(const platform::Volumes& volumes, const VolumeChoice& choice);

// The roots the rows are for: the drives the rule picks, less the ones the user hid, with the
// mounted ones the user chose to show, each once, in the order of the table.
std::vector<std::string> chosenRoots(const platform::Volumes& volumes, const VolumeChoice& choice);

// What the choice becomes when the user ticks (or clears) the mount: nothing when that is
// what the rule does with it anyway.
std::optional<bool> choiceFor(const platform::MountFacts& mount, bool show);

// Why a mount is shown or hidden, as the user reads it: "pseudo file system", "snap image",
// "bind mount of a sub-folder", "repeated device", "hidden under a later mount", or "drive".
std::string verdictText(platform::MountVerdict verdict);
inline constexpr char kChosenByUser[] = "chosen by the user";
