#include "platform/oserror.h"

#include "platform/win32/wide.h"

#include <windows.h>

namespace platform {

OSError osError(int code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n ? std::wstring(text, n) : std::wstring();
    if (text)
        LocalFree(text);
    // The system's texts end in a line break, which the error report has no use for.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    if (message.empty())
        message = L"Unknown error " + std::to_wstring(code);
    return OSError(code, wide::toUtf8(message));
}

} // namespace platform
