#include "platform/volumes.h"

#include "platform/linux/mountinfo.h"
#include "platform/linux/volumefacts.h"

#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace platform {
namespace {

std::optional<mountinfo::Mount> driveAt(const std::string& root) {
    for (mountinfo::Mount& m : mountinfo::drives(volumefacts::readMountTable()))
        if (m.mountPoint == root)
            return std::move(m);
    return std::nullopt;
}

std::optional<struct statvfs> query(const std::string& root) {
    struct statvfs st {};
    if (root.empty() || ::statvfs(root.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

std::uint64_t fragmentSize(const struct statvfs& st) {
    return st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
}

class LinuxVolumes final : public Volumes {
public:
    std::vector<std::string> listRoots() const override {
        std::vector<std::string> roots;
        for (mountinfo::Mount& m : mountinfo::drives(volumefacts::readMountTable()))
            roots.push_back(std::move(m.mountPoint));
        return roots;
    }

    std::int64_t totalBytes(const std::string& root) const override {
        const auto st = query(root);
        return st ? volumefacts::byteCount(st->f_blocks, fragmentSize(*st)) : -1;
    }

    std::int64_t freeBytes(const std::string& root) const override {
        const auto st = query(root);
        return st ? volumefacts::byteCount(st->f_bavail, fragmentSize(*st)) : -1;
    }

    std::string label(const std::string& root) const override {
        const auto m = driveAt(root);
        // Network shares, overlays and pools have no device node and no label of their own.
        if (!m || !m->source.starts_with("/dev/"))
            return {};
        dev_t device = makedev(m->major, m->minor);
        // btrfs and fuseblk report an anonymous number; the node's own number is on the node.
        struct stat node {};
        if (m->major == 0 && ::stat(m->source.c_str(), &node) == 0 && S_ISBLK(node.st_mode))
            device = node.st_rdev;
        if (std::string label = volumefacts::labelFromLinks("/dev/disk/by-label", device);
            !label.empty())
            return label;
        // No udev links (containers, minimal systems): read the file system itself.
        return volumefacts::probeLabel(m->source);
    }
};

} // namespace

const Volumes& volumes() {
    static const LinuxVolumes v;
    return v;
}

} // namespace platform
