#pragma once

#include <string>

namespace platform {

// The file-system facts the shell needs at start. Folder texts use the platform's own
// separator and never carry a trailing one unless they are a root.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Full path of the running executable.
    virtual std::string executablePath() const = 0;
    // The folder part of a path, without a trailing separator (a root keeps its separator).
    virtual std::string folderOf(const std::string& path) const = 0;
    // The platform's path separator.
    virtual char separator() const = 0;
    // The user's roaming application-data folder; empty when it cannot be determined.
    virtual std::string userDataFolder() const = 0;
    // Creates a file that must not exist yet and removes it again at once; false when the
    // file cannot be created (also when it already exists).
    virtual bool probeCreate(const std::string& path) const = 0;
    // Whether `folder` is the running user's own: it belongs to that user, who is not the
    // system's administrator, and no one else may write to it. Only such a folder may hold
    // the user's settings beside the program; a shared or system folder (a copy installed
    // in /usr/bin and run as root, a group's folder) would make them anyone's. On Windows
    // a folder the user can write to is the user's, as it always was there.
    virtual bool ownedByUserAlone(const std::string& folder) const = 0;
    // Creates one folder level; false when it fails or already exists.
    virtual bool createFolder(const std::string& path) const = 0;
    // Deletes a file; false when it could not be deleted.
    virtual bool removeFile(const std::string& path) const = 0;
};

const FileSystem& fileSystem();

} // namespace platform
