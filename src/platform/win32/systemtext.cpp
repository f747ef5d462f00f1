/*
 * Fetches the system's text for an error code, in UTF-8, freeing the buffer the system allocates.
 */
#include "platform/win32/systemtext.h"

#include "platform/win32/wide.h"

namespace platform {

std::string systemText(DWORD code, HMODULE module) {
    wchar_t* text = nullptr;
    // The call allocates the buffer itself and returns its length in characters, zero when no text
    // exists.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS |
                                       (module ? FORMAT_MESSAGE_FROM_HMODULE : 0),
                                   module, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n ? std::wstring(text, n) : std::wstring();
    if (text)
        LocalFree(text);
    // Strips the closing "\r\n" and any further trailing line breaks.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return wide::toUtf8(message);
}

} // namespace platform
