#include "platform/linux/volumefacts.h"

#include "base/log.h"
#include "base/unicode.h"
#include "platform/systemerror.h"

#include <atomic>
#include <blkid.h>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace volumefacts {
std::string readMountTable() {
    std::string text;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Without the table the gadget shows no drive at all. Said once: every refresh asks.
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            logging::warning("volumes", "the mount table cannot be read: " +
                                            platform::systemErrorText(error) + ".");
        return text;
    }
    // The kernel builds the table as it is read, so it is read to its end in one go.
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::int64_t byteCount(std::uint64_t blocks, std::uint64_t blockSize) {
    constexpr std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    if (blockSize != 0 && blocks > limit / blockSize)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(blocks * blockSize);
}

std::string decodeLinkName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            unicode::hexDigit(name[i + 2]) >= 0 && unicode::hexDigit(name[i + 3]) >= 0) {
            out += static_cast<char>(unicode::hexDigit(name[i + 2]) * 16 +
                                     unicode::hexDigit(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string labelFromLinks(const std::string& byLabelFolder, dev_t device) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(byLabelFolder.c_str()), ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // stat follows the link to the node itself, whose st_rdev is the device's number.
        // Only device nodes count: a plain file's st_rdev is 0, which is no device.
        struct stat node {};
        if (::stat((byLabelFolder + "/" + name).c_str(), &node) == 0 &&
            (S_ISBLK(node.st_mode) || S_ISCHR(node.st_mode)) && node.st_rdev == device)
            return decodeLinkName(name);
    }
    return {};
}

std::string probeLabel(const std::string& devicePath) {
    const std::unique_ptr<blkid_struct_probe, void (*)(blkid_probe)> pr(
        ::blkid_new_probe_from_filename(devicePath.c_str()), ::blkid_free_probe);
    if (!pr)
        return {};
    ::blkid_probe_enable_superblocks(pr.get(), 1);
    ::blkid_probe_set_superblocks_flags(pr.get(), BLKID_SUBLKS_LABEL);
    const char* value = nullptr;
    std::size_t length = 0;
    if (::blkid_do_safeprobe(pr.get()) != 0 ||
        ::blkid_probe_lookup_value(pr.get(), "LABEL", &value, &length) != 0 || !value)
        return {};
    return value;
}

} // namespace volumefacts
