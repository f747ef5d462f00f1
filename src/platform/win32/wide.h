#pragma once

#include <string>

// The program's UTF-8 text and the UTF-16 text of the wide Windows calls.
namespace wide {

std::wstring fromUtf8(const std::string& utf8);
std::string toUtf8(const std::wstring& utf16);
std::string toUtf8(const wchar_t* utf16);

} // namespace wide
