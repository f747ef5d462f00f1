/*
 * Windows file operations behind FileSystem: the executable's own path, splitting off a path's
 * folder, the user's roaming application-data folder, and creating and removing files and folders.
 * Paths come in and go out as UTF-8 and are turned into UTF-16 for the wide system calls.
 * ownedByUserAlone answers true for any path without asking the system. fileSystem() returns one
 * shared instance.
 */
#include "platform/filesystem.h"

#include "platform/win32/wide.h"

#include <windows.h>
// The shell's declarations need those of windows.h first.
#include <shlobj.h>

namespace platform {
namespace {

class WindowsFileSystem final : public FileSystem {
public:
    std::string executablePath() const override {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n =
                GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (n == 0)
                return {};
            // A result equal to the buffer size means the path was cut short, so the buffer
            // doubles (260, 520, ...) and the call repeats.
            if (n < buffer.size())
                return wide::toUtf8(buffer.substr(0, n));
            buffer.resize(buffer.size() * 2);
        }
    }
    std::string folderOf(const std::string& path) const override {
        const auto slash = path.find_last_of("\\/");
        if (slash == std::string::npos)
            return {};
        // A drive root keeps its separator: C:\ rather than C:.
        if (slash == 2 && path[1] == ':')
            return path.substr(0, 3);
        // For example, "C:\a\b.txt" gives "C:\a", "\x" gives "\", and "C:\x" gives "C:\" through
        // the drive check above.
        return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    }
    char separator() const override { return '\\'; }
    std::string userDataFolder() const override {
        wchar_t folder[MAX_PATH] = L"";
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
            return {};
        return wide::toUtf8(folder);
    }
    bool ownedByUserAlone(const std::string&) const override { return true; }

    bool probeCreate(const std::string& path) const override {
        // Delete-on-close: the system removes the file with the handle, even if we crash.
        const HANDLE h =
            CreateFileW(wide::fromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        // Closing deletes the file, so success proves only that a file could be created there, and
        // nothing stays behind.
        CloseHandle(h);
        return true;
    }
    bool createFolder(const std::string& path) const override {
        return CreateDirectoryW(wide::fromUtf8(path).c_str(), nullptr) != 0;
    }
    bool removeFile(const std::string& path) const override {
        return DeleteFileW(wide::fromUtf8(path).c_str()) != 0;
    }
};

} // namespace

const FileSystem& fileSystem() {
    static const WindowsFileSystem fs;
    return fs;
}

} // namespace platform
