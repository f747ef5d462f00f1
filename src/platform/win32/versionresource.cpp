/*
 * Reads a file's version resource into a byte block and pulls values out of it by sub-block path,
 * turning system failures into SystemError.
 */
#include "platform/versionresource.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

class WindowsVersionResource final : public VersionResource {
public:
    std::vector<std::uint8_t> read(const std::string& fileName) const override {
        const std::wstring name = wide::fromUtf8(fileName);
        DWORD unused = 0;
        const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &unused);
        // A file with no version resource, or one that cannot be read, throws with the system's
        // error.
        if (size == 0)
            throw osError(static_cast<int>(GetLastError()));
        std::vector<std::uint8_t> block(size);
        if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data()))
            throw osError(static_cast<int>(GetLastError()));
        return block;
    }

    std::optional<std::vector<std::uint8_t>> query(const std::vector<std::uint8_t>& block,
                                                   const std::string& subBlock) const override {
        void* value = nullptr;
        UINT length = 0;
        // VerQueryValueW does not write to the block, but takes it as non-const.
        if (!VerQueryValueW(const_cast<std::uint8_t*>(block.data()),
                            wide::fromUtf8(subBlock).c_str(), &value, &length) ||
            !value)
            return std::nullopt;
        const auto* begin = static_cast<const std::uint8_t*>(value);
        const auto* end = static_cast<const std::uint8_t*>(block.data()) + block.size();
        // Text values are scanned two bytes at a time, as UTF-16, up to the first zero character
        // or the block's end; "1.0" yields 6 bytes without its terminator.
        if (subBlock.find("StringFileInfo") != std::string::npos) {
            // A text value: the length counts characters; read up to the first zero within
            // the block, whatever length the query reports.
            const auto* p = begin;
            while (p + 1 < end && (p[0] != 0 || p[1] != 0))
                p += 2;
            return std::vector<std::uint8_t>(begin, p);
        }
        // Other values, such as the fixed file info, take length as bytes and must lie within the
        // block.
        if (begin + length > end)
            return std::nullopt;
        return std::vector<std::uint8_t>(begin, begin + length);
    }

    SystemError queryError() const override {
        const DWORD error = GetLastError();
        // Reports the thread's last error, so only the most recent failed system call; a zero code
        // becomes ERROR_RESOURCE_TYPE_NOT_FOUND.
        return osError(static_cast<int>(error != 0 ? error : ERROR_RESOURCE_TYPE_NOT_FOUND));
    }
};

} // namespace

const VersionResource& versionResource() {
    static const WindowsVersionResource resource;
    return resource;
}

} // namespace platform
