#include "platform/profilestore.h"

#include "platform/linux/profiletext.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool readAll(int fd, std::string& out) {
    out.clear();
    char buffer[8192];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Holds an exclusive lock on the inode that currently carries the file's name. A writer
// that renames a new file into place releases the old inode, so a waiter re-checks that
// the name still points at what it locked.
class LockedFile {
public:
    explicit LockedFile(const std::string& path) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd_ < 0)
                return;
            struct stat held {};
            struct stat named {};
            if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &held) == 0 &&
                ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                mode_ = held.st_mode & 07777;
                return;
            }
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockedFile() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return fd_; }
    mode_t mode() const { return mode_; }

private:
    int fd_ = -1;
    mode_t mode_ = 0644;
};

class LinuxProfileStore final : public ProfileStore {
public:
    std::string readString(const std::string& fileName, const std::string& section,
                           const std::string& key, const std::string& fallback) const override {
        const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fallback;
        std::string text;
        const bool ok = readAll(fd, text);
        ::close(fd);
        if (!ok)
            return fallback;
        return profiletext::get(text, section, key).value_or(fallback);
    }

    bool writeString(const std::string& fileName, const std::string& section,
                     const std::string& key, const std::string& value) const override {
        LockedFile locked(fileName);
        if (locked.fd() < 0)
            return false;
        std::string text;
        if (!readAll(locked.fd(), text))
            return false;
        const std::string updated = profiletext::set(text, section, key, value);

        // Write a sibling and rename it over the file: readers and a crash see the old
        // file or the new one, never a half-written one.
        std::string temp = fileName + ".XXXXXX";
        const int out = ::mkstemp(temp.data());
        if (out < 0)
            return false;
        const bool written = writeAll(out, updated) && ::fchmod(out, locked.mode()) == 0 &&
                             ::fdatasync(out) == 0;
        if (::close(out) != 0 || !written || ::rename(temp.c_str(), fileName.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        return true;
    }
};

} // namespace

const ProfileStore& profileStore() {
    static const LinuxProfileStore store;
    return store;
}

} // namespace platform
