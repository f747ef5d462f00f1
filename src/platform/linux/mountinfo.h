#pragma once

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

// One mount per drive, sorted by mount point, so "/" comes first:
// - "/" whatever its file system (in a container it is often an overlay);
// - block-device, network and ZFS file systems, but not pseudo file systems nor squashfs
//   images;
// - not a mount of a sub-folder (a bind mount), unless it is a btrfs subvolume or a network
//   share, whose "root" is the part of the server's tree that was asked for;
// - not a mount hidden under a later mount at the same place;
// - one mount per volume: the one with the shortest mount point.
std::vector<Mount> drives(std::string_view text);

// Undoes the kernel's octal escapes ("\040" for a space, "\134" for a backslash).
std::string decode(std::string_view field);

} // namespace mountinfo
