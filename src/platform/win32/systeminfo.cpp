/*
 * Describes the running system: a line with the release name, service pack, version, build and
 * native word size; the user's locale as language-country codes; and the machine GUID from the
 * registry. The version comes from RtlGetVersion, looked up at run time in ntdll, and is named by
 * its major and minor numbers. The locale code is read once, when systemInfo() builds its single
 * instance; the other two are read on each call.
 */
#include "platform/systeminfo.h"

#include "platform/systemerror.h"
#include "platform/win32/wide.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace platform {
namespace {

// RtlGetVersion tells the truth about the version; GetVersionExW answers what the
// manifest claims to support.
OSVERSIONINFOEXW versionInfo() {
    // Everything but the size stays zero when RtlGetVersion cannot be found or fails, so
    // releaseName then answers "Windows".
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        // The address comes back as a generic function pointer; its real type is known.
        const auto proc = GetProcAddress(ntdll, "RtlGetVersion");
        RtlGetVersionFn rtlGetVersion = nullptr;
        static_assert(sizeof proc == sizeof rtlGetVersion);
        // memcpy moves the address between the two pointer types without casting between unrelated
        // function types; the assert holds them to one size.
        std::memcpy(&rtlGetVersion, &proc, sizeof proc);
        if (rtlGetVersion && rtlGetVersion(&info) == 0)
            return info;
    }
    return info;
}

std::string releaseName(const OSVERSIONINFOEXW& v) {
    // Every product type other than workstation, domain controllers included, counts as a server.
    const bool server = v.wProductType != VER_NT_WORKSTATION;
    const DWORD major = v.dwMajorVersion;
    const DWORD minor = v.dwMinorVersion;
    if (major == 5 && minor == 0)
        return "Windows 2000";
    if (major == 5 && minor == 1)
        return "Windows XP";
    // Version 5.2 is told apart by the SM_SERVERR2 metric, not by the product type.
    if (major == 5 && minor == 2)
        return GetSystemMetrics(SM_SERVERR2) ? "Windows Server 2003 R2" : "Windows Server 2003";
    if (major == 6 && minor == 0)
        return server ? "Windows Server 2008" : "Windows Vista";
    if (major == 6 && minor == 1)
        return server ? "Windows Server 2008 R2" : "Windows 7";
    if (major == 6 && minor == 2)
        return server ? "Windows Server 2012" : "Windows 8";
    if (major == 6 && minor == 3)
        return server ? "Windows Server 2012 R2" : "Windows 8.1";
    if (major == 10 && minor == 0)
        return server ? "Windows Server 2016" : "Windows 10";
    // Any pair not listed, such as 10.1, gives plain "Windows".
    return "Windows";
}

std::wstring localeName(LCID lcid, LCTYPE type) {
    wchar_t buffer[16] = L"";
    return GetLocaleInfoW(lcid, type, buffer, static_cast<int>(std::size(buffer))) > 0
               ? std::wstring(buffer)
               : std::wstring();
}

class WindowsSystemInfo final : public SystemInfo {
public:
    std::string osDescription() const override {
        const OSVERSIONINFOEXW v = versionInfo();
        SYSTEM_INFO system{};
        GetNativeSystemInfo(&system);
        // The native architecture, so a 32-bit process on a 64-bit system still reports 64-bit.
        const char* edition = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64
                                  ? "64-bit Edition"
                                  : "32-bit Edition";
        const std::string name = releaseName(v);
        char text[256];
        // For example "Windows 7 Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)";
        // without a service pack that part is left out. snprintf cuts longer text at 255
        // characters.
        if (v.wServicePackMajor != 0)
            std::snprintf(text, sizeof text, "%s Service Pack %d (Version %d.%d, Build %d, %s)",
                          name.c_str(), v.wServicePackMajor, static_cast<int>(v.dwMajorVersion),
                          static_cast<int>(v.dwMinorVersion), static_cast<int>(v.dwBuildNumber),
                          edition);
        else
            std::snprintf(text, sizeof text, "%s (Version %d.%d, Build %d, %s)", name.c_str(),
                          static_cast<int>(v.dwMajorVersion), static_cast<int>(v.dwMinorVersion),
                          static_cast<int>(v.dwBuildNumber), edition);
        return text;
    }

    std::string localeCode() const override { return localeCode_; }

    std::string machineGuid() const override {
        HKEY key = nullptr;
        // The 64-bit view, so that the 32-bit program reads the value a 64-bit one does.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                          KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
            return {};
        DWORD type = 0;
        DWORD size = 0;
        LONG result = RegQueryValueExW(key, L"MachineGuid", nullptr, &type, nullptr, &size);
        std::wstring value;
        if (result == ERROR_SUCCESS && type == REG_SZ) {
            // One spare character keeps the text zero-terminated even if stored without its zero;
            // wcsnlen below cuts at the first zero.
            value.resize(size / sizeof(wchar_t) + 1);
            size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
            result = RegQueryValueExW(key, L"MachineGuid", nullptr, &type,
                                      reinterpret_cast<BYTE*>(value.data()), &size);
        }
        RegCloseKey(key);
        // A missing value gives an empty string, as does a key that cannot be opened; other
        // failures and a non-text value throw a SystemError.
        if (result == ERROR_FILE_NOT_FOUND)
            return {};
        if (result != ERROR_SUCCESS)
            throw osError(static_cast<int>(result));
        if (type != REG_SZ)
            throw osError(ERROR_INVALID_DATATYPE);
        value.resize(wcsnlen(value.c_str(), value.size()));
        return wide::toUtf8(value);
    }

private:
    // Fixed at start: a changed user locale reaches a running program only at its next start.
    static std::string readLocaleCode() {
        const LCID lcid = GetUserDefaultLCID();
        // "xx" covers a locale the system does not support and one lacking either ISO name.
        if (!IsValidLocale(lcid, LCID_SUPPORTED))
            return "xx";
        const std::wstring language = localeName(lcid, LOCALE_SISO639LANGNAME);
        const std::wstring country = localeName(lcid, LOCALE_SISO3166CTRYNAME);
        if (language.empty() || country.empty())
            return "xx";
        // For example "en" and "US" give "en-US".
        return wide::toUtf8(language + L"-" + country);
    }

    const std::string localeCode_ = readLocaleCode();
};

} // namespace

const SystemInfo& systemInfo() {
    static const WindowsSystemInfo info;
    return info;
}

} // namespace platform
