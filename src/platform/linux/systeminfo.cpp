/*
 * Answers the platform's system questions on Linux, reading the raw texts from system files, uname
 * and the environment and handing them to systemfacts to shape. The OS description and machine
 * GUID are read afresh on each call; only the locale code is worked out once, when systemInfo
 * builds its single instance.
 */
#include "platform/systeminfo.h"

#include "platform/linux/systemfacts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/utsname.h>

#ifndef VOLUMETTA_MACHINE_ID_APP_KEY
#error "VOLUMETTA_MACHINE_ID_APP_KEY must name the application key of the machine id's hash"
#endif

namespace platform {
namespace {

// A file that cannot be opened yields empty text, not an error.
std::string readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class LinuxSystemInfo final : public SystemInfo {
public:
    std::string osDescription() const override {
        std::string osRelease = readText("/etc/os-release");
        // An empty /etc/os-release counts as missing, so the copy under /usr/lib is read.
        if (osRelease.empty())
            osRelease = readText("/usr/lib/os-release");
        utsname u{};
        // If uname fails, the description is still built, with an empty release and machine.
        if (::uname(&u) != 0)
            return systemfacts::osDescription(osRelease, "", "");
        return systemfacts::osDescription(osRelease, u.release, u.machine);
    }

    std::string localeCode() const override { return localeCode_; }

    std::string machineGuid() const override {
        return systemfacts::machineGuidFromFile("/etc/machine-id", VOLUMETTA_MACHINE_ID_APP_KEY);
    }

private:
    // Fixed at start, as the desktop's locale reaches a running program only at its next
    // start.
    const std::string localeCode_ = systemfacts::localeCodeForName(
        systemfacts::userLocaleName(environment("LC_ALL"), environment("LC_MESSAGES"),
                                    environment("LANG"), environment("LANGUAGE")));
};

} // namespace

const SystemInfo& systemInfo() {
    // Built on the first call, so the locale code is fixed by the environment at that moment.
    static const LinuxSystemInfo info;
    return info;
}

} // namespace platform
