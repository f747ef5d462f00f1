#pragma once

#include <string>
#include <windows.h>

namespace platform {

// The system's text for an error code, in UTF-8 and without its closing line break; from
// `module`'s own table first when one is given (WinHTTP keeps its texts in winhttp.dll).
// Empty when neither has one.
std::string systemText(DWORD code, HMODULE module = nullptr);

} // namespace platform
