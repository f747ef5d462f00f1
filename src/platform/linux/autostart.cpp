#include "platform/autostart.h"

#include "platform/linux/fdio.h"
#include "platform/systemerror.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when it is unset or not absolute, as
// the XDG base directory rules have it.
std::string autostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/autostart";
}

std::string entryPath() {
    return autostartFolder() + "/volumetta.desktop";
}

// An Exec value that runs exactly `program`: quoted, with the characters that are special
// inside quotes escaped, and "%" doubled, as the desktop entry rules ask. A line break or a
// tab in the path is written as the key file's escape, so no path can add a line (a second
// Exec, say) to the entry.
std::string execValue(std::string_view program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The value is itself a string of the key file, whose escapes come first.
    std::string value;
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            value += c;
        }
    }
    return value;
}

void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw osError(errno);
        if (slash == std::string::npos)
            return;
    }
}

class LinuxAutostart : public Autostart {
public:
    bool enabled() const override {
        std::ifstream in(entryPath());
        if (!in)
            return false;
        // An entry that the desktop's own settings switched off stays there, hidden.
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
                return false;
        }
        return true;
    }

    void enable(const std::string& program) const override {
        makeFolders(autostartFolder());
        std::ostringstream entry;
        entry << "[Desktop Entry]\n"
              << "Type=Application\n"
              << "Name=Volumetta\n"
              << "Comment=Shows how full your drives are\n"
              << "Exec=" << execValue(program) << "\n"
              << "Icon=volumetta\n"
              << "Terminal=false\n"
              << "X-GNOME-Autostart-enabled=true\n";
        // Written beside under a name nobody can foresee and renamed over, so a failure
        // never leaves half an entry and nothing planted beside it is followed.
        const std::string path = entryPath();
        std::string temporary;
        const int out = fdio::createUnique(path + ".new-", temporary, 0666);
        if (out < 0)
            throw osError(errno);
        const bool written = fdio::writeAll(out, entry.str());
        int error = written ? 0 : errno;
        if (::close(out) != 0 && error == 0)
            error = errno;
        if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(temporary.c_str());
            throw osError(error);
        }
    }

    void disable() const override {
        if (std::remove(entryPath().c_str()) != 0 && errno != ENOENT)
            throw osError(errno);
    }
};

} // namespace

const Autostart& autostart() {
    static const LinuxAutostart instance;
    return instance;
}

} // namespace platform
