#include "platform/linux/mountinfo.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace mountinfo {
namespace {

// File systems that hold no user data, or hold it only in memory.
const std::set<std::string_view> kPseudo = {"aufs",
                                            "autofs",
                                            "binfmt_misc",
                                            "bpf",
                                            "cgroup",
                                            "cgroup2",
                                            "configfs",
                                            "debugfs",
                                            "devpts",
                                            "devtmpfs",
                                            "efivarfs",
                                            "fuse.fuse-overlayfs",
                                            "fuse.gvfsd-fuse",
                                            "fuse.lxcfs",
                                            "fuse.portal",
                                            "fuse.xdg-document-portal",
                                            "fusectl",
                                            "hugetlbfs",
                                            "mqueue",
                                            "nfsd",
                                            "nsfs",
                                            "overlay",
                                            "proc",
                                            "pstore",
                                            "ramfs",
                                            "rootfs",
                                            "rpc_pipefs",
                                            "securityfs",
                                            "selinuxfs",
                                            "sysfs",
                                            "tmpfs",
                                            "tracefs"};

// Read-only images that are always full: the squashfs loops of snaps and AppImages.
const std::set<std::string_view> kImage = {"fuse.snapfuse", "fuse.squashfuse", "squashfs"};

// Shares of another machine, or of the host of a virtual machine or WSL (9p, virtiofs).
const std::set<std::string_view> kNetwork = {
    "9p",          "afs",       "ceph",       "cifs",      "davfs", "fuse.ceph", "fuse.glusterfs",
    "fuse.rclone", "fuse.s3fs", "fuse.sshfs", "glusterfs", "nfs",   "nfs4",      "smb3",
    "smbfs",       "sshfs",     "virtiofs"};

// Splits into `parts`, reusing its storage: the table is read once a second.
void splitInto(std::string_view s, char by, std::vector<std::string_view>& parts) {
    parts.clear();
    std::size_t pos = 0;
    for (;;) {
        const auto at = s.find(by, pos);
        parts.push_back(
            s.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
        if (at == std::string_view::npos)
            return;
        pos = at + 1;
    }
}

std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    splitInto(s, by, parts);
    return parts;
}

bool toNumber(std::string_view s, unsigned& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

std::optional<Mount> parseLine(std::string_view line, std::vector<std::string_view>& fields) {
    splitInto(line, ' ', fields);
    // Fields: id parent major:minor root mount-point options [optional fields...] - type
    // source super-options. The optional fields end at the lone "-".
    const auto dash = std::find(
        fields.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(fields.size(), 6)),
        fields.end(), std::string_view("-"));
    if (dash == fields.end() || fields.end() - dash < 3)
        return std::nullopt;
    Mount m;
    const auto colon = fields[2].find(':');
    if (!toNumber(fields[0], m.id) || !toNumber(fields[1], m.parentId) ||
        colon == std::string_view::npos || !toNumber(fields[2].substr(0, colon), m.major) ||
        !toNumber(fields[2].substr(colon + 1), m.minor))
        return std::nullopt;
    m.root = decode(fields[3]);
    m.mountPoint = decode(fields[4]);
    m.fsType = decode(dash[1]);
    m.source = decode(dash[2]);
    if (dash + 3 != fields.end())
        m.superOptions = std::string(dash[3]);
    if (m.root.empty() || m.mountPoint.empty() || m.mountPoint.front() != '/' || m.fsType.empty())
        return std::nullopt;
    return m;
}

// A btrfs subvolume mounted on its own names its folder as the root, just as a bind mount
// of a sub-folder does; only the "subvol=" option tells them apart.
bool isBtrfsSubvolume(const Mount& m) {
    if (m.fsType != "btrfs")
        return false;
    for (std::string_view option : split(m.superOptions, ','))
        if (option.starts_with("subvol=") && decode(option.substr(7)) == m.root)
            return true;
    return false;
}

// Why the mount is no drive by its kind alone, or nothing when it may be one.
std::optional<platform::MountVerdict> kindVerdict(const Mount& m) {
    using platform::MountVerdict;
    if (m.mountPoint == "/")
        return std::nullopt;
    if (kPseudo.contains(m.fsType))
        return MountVerdict::PseudoFileSystem;
    if (kImage.contains(m.fsType))
        return MountVerdict::SnapImage;
    if (kNetwork.contains(m.fsType))
        return std::nullopt;
    // Without a device (or a ZFS pool) behind it, a file system holds nothing of a disk's.
    const bool blockDevice = m.source.starts_with("/dev/");
    if (!blockDevice && m.fsType != "zfs")
        return MountVerdict::PseudoFileSystem;
    if (m.root == "/" || isBtrfsSubvolume(m))
        return std::nullopt;
    return MountVerdict::SubfolderBind;
}

// What makes two mounts the same drive. A ZFS pool's datasets all draw on the pool's space
// and each has its own device number, so they count as one drive.
std::string volumeKey(const Mount& m) {
    if (m.fsType == "zfs")
        return "zfs:" + m.source.substr(0, m.source.find('/'));
    return std::to_string(m.major) + ":" + std::to_string(m.minor);
}

} // namespace

std::string decode(std::string_view field) {
    if (field.find('\\') == std::string_view::npos)
        return std::string(field);
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3]) && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<Mount> parse(std::string_view text) {
    std::vector<Mount> mounts;
    std::vector<std::string_view> fields;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        if (auto m = parseLine(text.substr(pos, end - pos), fields))
            mounts.push_back(std::move(*m));
        pos = end + 1;
    }
    return mounts;
}

bool naturalLess(std::string_view a, std::string_view b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t aEnd = i;
            std::size_t bEnd = j;
            while (aEnd < a.size() && digit(a[aEnd]))
                ++aEnd;
            while (bEnd < b.size() && digit(b[bEnd]))
                ++bEnd;
            std::size_t aStart = i;
            std::size_t bStart = j;
            while (aStart + 1 < aEnd && a[aStart] == '0')
                ++aStart;
            while (bStart + 1 < bEnd && b[bStart] == '0')
                ++bStart;
            const std::string_view aNumber = a.substr(aStart, aEnd - aStart);
            const std::string_view bNumber = b.substr(bStart, bEnd - bStart);
            // Without leading zeros the longer run is the larger number.
            if (aNumber.size() != bNumber.size())
                return aNumber.size() < bNumber.size();
            if (aNumber != bNumber)
                return aNumber < bNumber;
            if (aEnd - i != bEnd - j)
                return aEnd - i < bEnd - j;
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::vector<JudgedMount> judge(std::string_view text) {
    using platform::MountVerdict;
    std::vector<JudgedMount> all;
    for (Mount& m : parse(text))
        all.push_back({std::move(m), MountVerdict::Drive});

    // A mount whose place another mount has taken can no longer be reached by its path.
    std::set<std::pair<unsigned, std::string_view>> covered;
    for (const JudgedMount& j : all)
        covered.emplace(j.mount.parentId, j.mount.mountPoint);

    // Of the mounts of one volume the one with the shortest mount point is kept.
    std::map<std::string, std::size_t> byVolume;
    for (std::size_t i = 0; i < all.size(); ++i) {
        JudgedMount& j = all[i];
        if (covered.contains({j.mount.id, j.mount.mountPoint})) {
            j.verdict = MountVerdict::HiddenUnderLaterMount;
            continue;
        }
        if (const auto verdict = kindVerdict(j.mount)) {
            j.verdict = *verdict;
            continue;
        }
        auto [it, added] = byVolume.try_emplace(volumeKey(j.mount), i);
        if (added)
            continue;
        JudgedMount& kept = all[it->second];
        const std::string& keptPoint = kept.mount.mountPoint;
        const std::string& point = j.mount.mountPoint;
        if (point.size() < keptPoint.size() ||
            (point.size() == keptPoint.size() && point < keptPoint)) {
            kept.verdict = MountVerdict::RepeatedDevice;
            it->second = i;
        } else {
            j.verdict = MountVerdict::RepeatedDevice;
        }
    }

    std::stable_sort(all.begin(), all.end(), [](const JudgedMount& a, const JudgedMount& b) {
        return naturalLess(a.mount.mountPoint, b.mount.mountPoint);
    });
    return all;
}

std::vector<Mount> drives(std::string_view text) {
    std::vector<Mount> result;
    for (JudgedMount& j : judge(text))
        if (j.verdict == platform::MountVerdict::Drive)
            result.push_back(std::move(j.mount));
    return result;
}

} // namespace mountinfo
