#include "platform/linux/profilestore.h"

#include "base/log.h"
#include "platform/linux/fdio.h"
#include "platform/linux/profiletext.h"
#include "platform/systemerror.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Takes the lock, through interruptions.
int lockExclusive(LockCall lock, int fd) {
    int result = 0;
    while ((result = lock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result;
}

// How an NFS mount, or a file system without locks, refuses one.
bool lockUnsupported(int error) {
    return error == EBADF || error == ENOLCK || error == EOPNOTSUPP;
}

// Holds an exclusive lock on the folder of a profile file for one read-modify-write. The
// folder is the one thing that keeps its identity while writers rename new files into it;
// a lock on the file itself would be left on the replaced inode.
class FolderLock {
public:
    FolderLock(const std::string& fileName, LockCall lock) {
        const auto slash = fileName.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : fileName.substr(0, slash);
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            error_ = errno;
        if (fd_ < 0 || lockExclusive(lock, fd_) == 0)
            return;
        const int error = errno;
        error_ = error;
        ::close(fd_);
        fd_ = -1;
        if (!lockUnsupported(error))
            return;
        // On NFS a lock is a byte-range lock, which needs a file open for writing: a folder
        // opened for reading cannot take one, a lock file beside the profile file can. It
        // stays there, as removing it would let two writers hold locks on different files.
        fd_ = ::open((fileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            error_ = errno;
        // Where no lock can be had at all (an NFS mount without its lock service) the write
        // still goes ahead: the rename below keeps the file whole, only two programs writing
        // at the same moment could lose one key.
        if (fd_ >= 0 && lockExclusive(lock, fd_) != 0 && !lockUnsupported(errno)) {
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock is not held.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// errno after a call that failed; never 0, which would pass for success.
int lastError() {
    return errno != 0 ? errno : EIO;
}

class LinuxProfileStore final : public ProfileStore {
public:
    explicit LinuxProfileStore(LockCall lock) : lock_(lock) {}

    std::string readString(const std::string& fileName, const std::string& section,
                           const std::string& key, const std::string& fallback) const override {
        const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fallback;
        std::string text;
        const bool ok = fdio::readAll(fd, text, SIZE_MAX);
        ::close(fd);
        if (!ok)
            return fallback;
        return profiletext::get(profiletext::decodeFile(text).text, section, key)
            .value_or(fallback);
    }

    bool writeString(const std::string& fileName, const std::string& section,
                     const std::string& key, const std::string& value) const override {
        const int error = write(fileName, section, key, value);
        // The caller goes on with the value it has; the log keeps why the file did not.
        if (error != 0)
            logging::warning("profile",
                             fileName + " was not written: " + systemErrorText(error) + ".");
        return error == 0;
    }

private:
    // 0 when the file holds the new value, else the error that stopped the write.
    int write(const std::string& fileName, const std::string& section, const std::string& key,
              const std::string& value) const {
        FolderLock lock(fileName, lock_);
        if (!lock.held())
            return lock.error() != 0 ? lock.error() : EIO;
        // A read-only settings file stays as it is, as it would on Windows.
        if (::access(fileName.c_str(), W_OK) != 0 && errno != ENOENT)
            return lastError();
        std::string text;
        struct stat current {};
        const bool exists = ::stat(fileName.c_str(), &current) == 0;
        if (exists) {
            const int in = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0)
                return lastError();
            const bool read = fdio::readAll(in, text, SIZE_MAX);
            const int error = lastError();
            ::close(in);
            if (!read)
                return error;
        }
        profiletext::FileText file = profiletext::decodeFile(text);
        file.text = profiletext::set(file.text, section, key, value);
        const std::string updated = profiletext::encodeFile(file);

        // Write a sibling and rename it over the file: readers and a crash see the old
        // file or the new one, never a half-written one.
        std::string temp;
        const int out = fdio::createUnique(fileName + ".tmp-", temp, 0666);
        if (out < 0)
            return lastError();
        const bool written = fdio::writeAll(out, updated) &&
                             (!exists || ::fchmod(out, current.st_mode & 07777) == 0) &&
                             ::fdatasync(out) == 0;
        int error = written ? 0 : lastError();
        if (::close(out) != 0 && error == 0)
            error = lastError();
        if (error == 0 && ::rename(temp.c_str(), fileName.c_str()) != 0)
            error = lastError();
        if (error != 0)
            ::unlink(temp.c_str());
        return error;
    }

    LockCall lock_;
};

} // namespace

std::unique_ptr<ProfileStore> createProfileStore(LockCall lock) {
    return std::make_unique<LinuxProfileStore>(lock);
}

const ProfileStore& profileStore() {
    static const LinuxProfileStore store(::flock);
    return store;
}

} // namespace platform
