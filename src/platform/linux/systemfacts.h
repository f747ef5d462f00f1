#pragma once

#include <string>
#include <string_view>

// The installation's description for the maker's service, made from the texts the system
// gives, so that each rule can be fed canned text.
namespace systemfacts {

// The value of one key of an os-release file (shell-style assignments, quoted or not);
// empty when absent.
std::string osReleaseValue(std::string_view osRelease, std::string_view key);

// "<name> (Version <major>.<minor>, Build <patch>, <bits>-bit Edition)" from an os-release
// text and the kernel's release and machine as uname gives them.
std::string osDescription(std::string_view osRelease, std::string_view kernelRelease,
                          std::string_view machine);

// The name of the locale the user's messages follow, as the C library and Qt take it from
// the environment: LC_ALL, else LC_MESSAGES, else LANG; the first entry of LANGUAGE (a
// colon-separated list) instead when it names a country and another language or country.
std::string userLocaleName(std::string_view lcAll, std::string_view lcMessages,
                           std::string_view lang, std::string_view language);

// "<language>-<COUNTRY>" for a locale name such as "de_DE.UTF-8"; "xx" for C, POSIX, an
// unknown language or country, or a locale without a country.
std::string localeCodeForName(const std::string& localeName);

// The application-specific identifier of the machine whose id is stored in `machineIdFile`
// (32 hexadecimal digits, as systemd writes /etc/machine-id): HMAC-SHA256 keyed with the
// machine id over the 128-bit application key `appKeyHex`, shaped as a version-4 GUID, so
// the machine id itself never leaves the machine and other applications cannot match it.
// Empty when the file cannot be opened or holds no id yet; throws when it holds something
// else or cannot be read.
std::string machineGuidFromFile(const std::string& machineIdFile, std::string_view appKeyHex);

} // namespace systemfacts
