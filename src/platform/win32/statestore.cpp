/*
 * Keeps settings as text values under HKEY_CURRENT_USER, one subkey per section below the path
 * that location() creates and returns. Reads give the caller's fallback whenever the key or a text
 * value is missing; writes create the key as needed and report success.
 */
#include "platform/statestore.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

// A key of the program's own under HKEY_CURRENT_USER; every value is a text value, as the
// program has always stored its numbers as their decimal text.
class RegistryStateStore final : public StateStore {
public:
    std::string readString(const std::string& keyPath, const std::string& section,
                           const std::string& name, const std::string& fallback) const override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wide::fromUtf8(keyPath + "\\" + section).c_str(), 0,
                          KEY_READ, &key) != ERROR_SUCCESS)
            return fallback;
        const std::wstring valueName = wide::fromUtf8(name);
        DWORD type = 0;
        DWORD size = 0;
        std::wstring value;
        // The first query passes no buffer and learns only the value's type and its size in bytes.
        LONG result = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
        if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // One character more than the stored bytes hold, so the text ends in a zero even if
            // stored without one; "42" stored with its zero is 6 bytes, giving 4 characters.
            value.resize(size / sizeof(wchar_t) + 1);
            size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
            result = RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(value.data()), &size);
        }
        RegCloseKey(key);
        // A missing value, a failed read or a value of another type gives the fallback.
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return fallback;
        // Cuts at the first zero, dropping the terminator and the spare character.
        value.resize(wcsnlen(value.c_str(), value.size()));
        return wide::toUtf8(value);
    }

    bool writeString(const std::string& keyPath, const std::string& section,
                     const std::string& name, const std::string& value) const override {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, wide::fromUtf8(keyPath + "\\" + section).c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const std::wstring text = wide::fromUtf8(value);
        // The size counts the terminating zero: "42" is written as 6 bytes.
        const LONG result = RegSetValueExW(key, wide::fromUtf8(name).c_str(), 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(text.c_str()),
                                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    std::string location(const FileSystem&, const std::string& companyName,
                         const std::string& productName) const override {
        // Without both names there is no path, and the empty string is returned.
        if (companyName.empty() || productName.empty())
            return {};
        const std::string path = "Software\\" + companyName + "\\" + productName;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, wide::fromUtf8(path).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
        // Returned whether or not the key could be created.
        return path;
    }
};

} // namespace

const StateStore& stateStore() {
    static const RegistryStateStore store;
    return store;
}

} // namespace platform
