#include "platform/profilestore.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

// The system's own profile calls: they keep a file that starts with a UTF-16 byte-order mark
// in UTF-16 and write a new file in the ANSI code page.
class WindowsProfileStore final : public ProfileStore {
public:
    std::string readString(const std::string& fileName, const std::string& section,
                           const std::string& key, const std::string& fallback) const override {
        // 2047 characters and the terminating zero, as the program has always read.
        wchar_t buffer[2048] = L"";
        const std::wstring fallbackText = wide::fromUtf8(fallback);
        const DWORD n = GetPrivateProfileStringW(
            wide::fromUtf8(section).c_str(), wide::fromUtf8(key).c_str(), fallbackText.c_str(),
            buffer, static_cast<DWORD>(std::size(buffer)), wide::fromUtf8(fileName).c_str());
        return wide::toUtf8(std::wstring(buffer, n));
    }
    bool writeString(const std::string& fileName, const std::string& section,
                     const std::string& key, const std::string& value) const override {
        return WritePrivateProfileStringW(
                   wide::fromUtf8(section).c_str(), wide::fromUtf8(key).c_str(),
                   wide::fromUtf8(value).c_str(), wide::fromUtf8(fileName).c_str()) != 0;
    }
};

} // namespace

const ProfileStore& profileStore() {
    static const WindowsProfileStore store;
    return store;
}

} // namespace platform
