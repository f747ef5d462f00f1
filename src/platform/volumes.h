#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Why the system's rule shows a mount as a drive of its own or hides it.
enum class MountVerdict {
    Drive,
    PseudoFileSystem,      // no data of its own on a device: proc, tmpfs, cgroup, ...
    SnapImage,             // a read-only image that is always full: snaps, AppImages
    SubfolderBind,         // a sub-folder of a file system mounted elsewhere too
    RepeatedDevice,        // a further mount of a volume that is shown at a shorter path
    HiddenUnderLaterMount, // another mount has since taken its place
};

// One mount of the system's mount table.
struct MountFacts {
    std::string root; // the mount point, as a drive is named
    std::string fsType;
    std::string device;
    MountVerdict verdict = MountVerdict::Drive;
};

// The machine's drives and the facts the gauges show. A drive is named by its root text; on
// Linux that is its mount point. Nothing is cached that the system could have changed: every
// call asks the system anew, if only whether its answer changed.
class Volumes {
public:
    virtual ~Volumes() = default;

    // The roots of the drives a user would call drives, in the system's order ("/" first,
    // then in natural order, numbers within names compared as numbers); empty when the
    // system cannot be asked.
    virtual std::vector<std::string> listRoots() const = 0;
    // Every mount of the system's table, drive or not, in the order of listRoots (a mount
    // point mounted twice in the table's order). A system without a mount table has only
    // its drives, so by default these are the roots of listRoots.
    virtual std::vector<MountFacts> listMounts() const {
        std::vector<MountFacts> mounts;
        for (std::string& root : listRoots())
            mounts.push_back({std::move(root), {}, {}, MountVerdict::Drive});
        return mounts;
    }
    // Size of the volume in bytes as the user sees it; -1 when the query fails.
    virtual std::int64_t totalBytes(const std::string& root) const = 0;
    // Bytes the user may still write (quotas and reserved blocks honoured); -1 when the
    // query fails.
    virtual std::int64_t freeBytes(const std::string& root) const = 0;
    // The file system's label as stored, in UTF-8; empty when it has none or cannot be read.
    virtual std::string label(const std::string& root) const = 0;
    // Whether the drive answers a space query now, without the system asking the user to
    // insert a medium.
    virtual bool ready(const std::string& root) const { return totalBytes(root) >= 0; }
    // How a row names the drive: its root text, or where the system has drive letters the
    // letter and a colon.
    virtual std::string driveName(const std::string& root) const { return root; }

    struct Space {
        bool ready = false;
        std::int64_t free = -1;
        std::int64_t total = -1;
    };
    // Readiness, free and total bytes as one system query gives them all (statvfs,
    // GetDiskFreeSpaceExW); by default the three calls above, in that order.
    virtual Space space(const std::string& root) const {
        if (!ready(root))
            return {};
        const std::int64_t free = freeBytes(root);
        return {true, free, totalBytes(root)};
    }
};

// The machine's own volumes.
const Volumes& volumes();

} // namespace platform
