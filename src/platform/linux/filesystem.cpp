/*
 * Gives the program its Linux file-system services through one stateless LinuxFileSystem, built on
 * the first call of fileSystem() and shared after it. Each method answers straight from POSIX
 * calls or the environment, so the methods may be called in any order; paths are plain strings
 * with '/' as the separator.
 */
#include "platform/filesystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

class LinuxFileSystem final : public FileSystem {
public:
    std::string executablePath() const override {
        char buffer[PATH_MAX];
        // readlink writes no terminating NUL, so its returned length bounds the string; when it
        // fails (-1) or reads nothing, the result is empty.
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    std::string folderOf(const std::string& path) const override {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        // A path with no slash has no folder and yields empty; "/etc" yields "/" rather than an
        // empty string, and "/a/b" yields "/a".
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    }

    char separator() const override { return '/'; }

    // The roaming application-data folder of a Linux desktop is the XDG config home.
    std::string userDataFolder() const override {
        // Only an absolute XDG_CONFIG_HOME is taken; a relative or empty one falls through to
        // HOME, then to the password database.
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
            return stripTrailingSlash(xdg);
        if (const char* home = std::getenv("HOME"); home && *home)
            return stripTrailingSlash(home) + "/.config";
        // The reentrant form: getpwuid's one static entry is shared by every thread.
        passwd entry{};
        passwd* pw = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pw) == 0 && pw &&
            pw->pw_dir && *pw->pw_dir)
            return stripTrailingSlash(pw->pw_dir) + "/.config";
        return {};
    }

    bool probeCreate(const std::string& path) const override {
        // O_EXCL makes the call fail when the name already exists, so true means a new file could
        // be created there, not that an old one was opened.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // Unlink before closing so that the name is gone as early as it can be.
        ::unlink(path.c_str());
        ::close(fd);
        return true;
    }

    bool ownedByUserAlone(const std::string& folder) const override {
        struct stat facts {};
        if (::stat(folder.empty() ? "/" : folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
            return false;
        const uid_t user = ::geteuid();
        // Root is never counted as sole owner; the folder must belong to the effective user and be
        // writable by neither group nor others.
        return user != 0 && facts.st_uid == user && (facts.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }

    bool createFolder(const std::string& path) const override {
        return ::mkdir(path.c_str(), 0755) == 0;
    }

    bool removeFile(const std::string& path) const override { return ::unlink(path.c_str()) == 0; }

private:
    static std::string stripTrailingSlash(std::string path) {
        // A lone "/" is kept so that the root does not become empty; "/home/u//" becomes
        // "/home/u".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
};

} // namespace

const FileSystem& fileSystem() {
    static const LinuxFileSystem fs;
    return fs;
}

} // namespace platform
