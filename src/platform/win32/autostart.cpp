/*
 * Turns starting at logon on and off through one value under the current user's Run key. enabled
 * only reports whether the value is there as text, enable creates the key when needed and writes
 * the quoted program path, and disable deletes the value, treating a missing key or value as
 * already off. Any other registry failure is thrown as an osError of the registry's result code.
 * autostart() hands out one shared instance.
 */
#include "platform/autostart.h"

#include "platform/systemerror.h"
#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Volumetta";

// The per-user Run key: a value of ours there starts the program at every logon.
class RunKeyAutostart final : public Autostart {
public:
    bool enabled() const override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD type = 0;
        // With no data buffer, only the value's type is read, not its text.
        const LONG result = RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, nullptr);
        RegCloseKey(key);
        // A value of any other type, such as a DWORD, counts as off.
        return result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ);
    }

    void enable(const std::string& program) const override {
        HKEY key = nullptr;
        LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                      nullptr, &key, nullptr);
        if (result != ERROR_SUCCESS)
            throw osError(static_cast<int>(result));
        // Quoted, so that a path with spaces is one program.
        const std::wstring command = L"\"" + wide::fromUtf8(program) + L"\"";
        result = RegSetValueExW(key, kValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        if (result != ERROR_SUCCESS)
            throw osError(static_cast<int>(result));
    }

    void disable() const override {
        HKEY key = nullptr;
        LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
        // With no Run key at all, nothing starts at logon, so there is nothing to remove.
        if (result == ERROR_FILE_NOT_FOUND)
            return;
        if (result != ERROR_SUCCESS)
            throw osError(static_cast<int>(result));
        result = RegDeleteValueW(key, kValueName);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
            throw osError(static_cast<int>(result));
    }
};

} // namespace

const Autostart& autostart() {
    static const RunKeyAutostart instance;
    return instance;
}

} // namespace platform
