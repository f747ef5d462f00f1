#pragma once

#include "platform/volumes.h"

#include <string>
#include <string_view>
#include <vector>

// The mount table of /proc/self/mountinfo, on the file's text, and the rule that picks from
// it the volumes a user would call drives.
namespace mountinfo {

struct Mount {
    unsigned id = 0;
    unsigned parentId = 0;
    unsigned major = 0; // device number as the kernel reports it; major 0 is an anonymous
    unsigned minor = 0; // number (network, btrfs, fuse), not the block device's own
    std::string root;   // the folder of the file system that is mounted, "/" for all of it
    std::string mountPoint;
    std::string fsType;
    std::string source;
    std::string superOptions;
};

// Every well-formed line, in the table's order, with the kernel's escapes undone. A malformed
// line is skipped.
std::vector<Mount> parse(std::string_view text);

// A mount and why the rule below shows it as a drive or hides it.
struct JudgedMount {
    Mount mount;
    platform::MountVerdict verdict = platform::MountVerdict::Drive;
};

// Every well-formed mount of the table with its verdict, in natural order of the mount
// points (a mount point mounted twice in the table's order). A mount that is no drive gets
// the first reason that hides it, in this order: hidden under a later mount, a pseudo file
// system (also any other file system with no device behind it), a snap image, a bind mount
// of a sub-folder, a repeated device.
std::vector<JudgedMount> judge(std::string_view text);

// One mount per drive, in natural order of the mount points, so "/" comes first:
// - "/" whatever its file system (in a container it is often an overlay);
// - block-device, network and ZFS file systems, but not pseudo file systems nor squashfs
//   images;
// - not a mount of a sub-folder (a bind mount), unless it is a btrfs subvolume or a network
//   share, whose "root" is the part of the server's tree that was asked for;
// - not a mount hidden under a later mount at the same place;
// - one mount per volume: the one with the shortest mount point.
std::vector<Mount> drives(std::string_view text);

// The order of the rows: text compared byte by byte, except that a run of digits compares
// with another as the number it writes ("/mnt/m2" before "/mnt/m10"); of two runs of the
// same number the one with fewer leading zeros comes first. A prefix comes before what it
// begins, so "/" is first of all.
bool naturalLess(std::string_view a, std::string_view b);

// Undoes the kernel's octal escapes ("\040" for a space, "\134" for a backslash).
std::string decode(std::string_view field);

} // namespace mountinfo
