#include "platform/volumes.h"

#include "platform/linux/mountinfo.h"
#include "platform/linux/volumefacts.h"

#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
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

// Reading and parsing the mount table was most of what a once-a-second refresh cost, yet the
// table seldom changes. The kernel marks an open table (POLLPRI) whenever a mount comes or
// goes, so the list is built anew exactly when the system's answer would differ. Every mount
// with its verdict is kept only once someone has asked for them (a user's choice of volumes
// asks every second); until then the roots are all the memory a refresh keeps.
class WatchedRoots {
public:
    std::vector<std::string> roots() {
        const std::lock_guard lock(mutex_);
        update(false);
        return roots_;
    }

    std::vector<MountFacts> mounts() {
        const std::lock_guard lock(mutex_);
        update(true);
        return mounts_;
    }

private:
    void update(bool wantMounts) {
        if (fd_ < 0)
            fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        pollfd watch{fd_, POLLPRI, 0};
        // Without the open table there is nothing to watch: every call reads it, as before.
        if (fd_ >= 0 && known_ && (!wantMounts || keepMounts_) &&
            !(::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0))
            return;
        keepMounts_ = keepMounts_ || wantMounts;
        // Read after the mark is taken: a change from here on marks the table again.
        const std::string table = volumefacts::readMountTable();
        roots_.clear();
        mounts_.clear();
        for (mountinfo::JudgedMount& j : mountinfo::judge(table)) {
            if (j.verdict == MountVerdict::Drive)
                roots_.push_back(j.mount.mountPoint);
            if (keepMounts_)
                mounts_.push_back({std::move(j.mount.mountPoint), std::move(j.mount.fsType),
                                   std::move(j.mount.source), j.verdict});
        }
        known_ = fd_ >= 0 && !table.empty();
    }

    std::mutex mutex_;
    int fd_ = -1;
    bool known_ = false;
    bool keepMounts_ = false;
    std::vector<std::string> roots_;
    std::vector<MountFacts> mounts_;
};

class LinuxVolumes final : public Volumes {
public:
    std::vector<std::string> listRoots() const override { return watched_.roots(); }
    std::vector<MountFacts> listMounts() const override { return watched_.mounts(); }

    std::int64_t totalBytes(const std::string& root) const override {
        const auto st = query(root);
        return st ? volumefacts::byteCount(st->f_blocks, fragmentSize(*st)) : -1;
    }

    std::int64_t freeBytes(const std::string& root) const override {
        const auto st = query(root);
        return st ? volumefacts::byteCount(st->f_bavail, fragmentSize(*st)) : -1;
    }

    // One statvfs where the three calls would make three, every second for every drive.
    Space space(const std::string& root) const override {
        const auto st = query(root);
        if (!st)
            return {};
        return {true, volumefacts::byteCount(st->f_bavail, fragmentSize(*st)),
                volumefacts::byteCount(st->f_blocks, fragmentSize(*st))};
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

private:
    mutable WatchedRoots watched_;
};

} // namespace

const Volumes& volumes() {
    static const LinuxVolumes v;
    return v;
}

} // namespace platform
