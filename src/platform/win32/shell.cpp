#include "platform/shell.h"

#include "platform/win32/wide.h"

#include <windows.h>
// The shell's declarations need those of windows.h first.
#include <shellapi.h>

namespace platform {
namespace {

class WindowsShell final : public Shell {
public:
    void open(const std::string& target) const override {
        // Web pages go with the desktop window as owner and show state 0, as the program
        // always did (browsers show themselves); a local file such as the licence is shown
        // normally. The result is not looked at.
        const std::wstring what = wide::fromUtf8(target);
        const bool file = GetFileAttributesW(what.c_str()) != INVALID_FILE_ATTRIBUTES;
        ShellExecuteW(GetDesktopWindow(), L"open", what.c_str(), nullptr, nullptr,
                      file ? SW_SHOWNORMAL : SW_HIDE);
    }
    bool startProgram(const std::string& path) const override {
        std::wstring commandLine = L"\"" + wide::fromUtf8(path) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                            nullptr, nullptr, &startup, &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
};

} // namespace

const Shell& shell() {
    static const WindowsShell s;
    return s;
}

} // namespace platform
