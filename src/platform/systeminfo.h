#pragma once

#include <string>

namespace platform {

// The facts that describe the installation to the maker's service.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // "<release name> (Version <major>.<minor>, Build <build>, <32|64>-bit Edition)".
    virtual std::string osDescription() const = 0;
    // "<language>-<COUNTRY>" of the user's locale as it was at start; "xx" when the locale
    // is C, POSIX or cannot be resolved. Never empty, never throws.
    virtual std::string localeCode() const = 0;
    // An identifier of this machine for this application only, formatted as a GUID without
    // braces; empty when the machine has none that can be read. Throws when the machine's
    // identifier is there but unusable.
    virtual std::string machineGuid() const = 0;
};

const SystemInfo& systemInfo();

} // namespace platform
