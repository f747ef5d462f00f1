#include "platform/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool connectsTo(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// A local display (":0", ":1.0", "unix:0") is tried on its socket, as Xlib would; a display
// on another host is left for the toolkit to reach.
bool xReachable(const std::string& display) {
    if (display.empty())
        return false;
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return host.front() != '/' || connectsTo(host, false);
    std::string_view number(display);
    number.remove_prefix(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
    return connectsTo(socket, true) || connectsTo(socket, false);
}

} // namespace

DisplayFacts displayFacts(int argc, char** argv) {
    DisplayFacts facts;
    facts.platformChosen = !environment("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            facts.platformChosen = true;
    facts.xDisplay = environment("DISPLAY");
    facts.xReachable = xReachable(facts.xDisplay);
    facts.wayland = !environment("WAYLAND_DISPLAY").empty();
    return facts;
}

} // namespace platform
