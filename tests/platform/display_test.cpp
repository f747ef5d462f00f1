#include "platform/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The environment of one case, put back afterwards.
struct Environment {
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
            setenv(name, value, 1);
    }
    ~Environment() {
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// An X server's listening socket, in the abstract namespace where Xlib looks first.
struct ListeningDisplay {
    explicit ListeningDisplay(int number) {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0;
    }
    ~ListeningDisplay() { close(fd); }
    int fd = -1;
    bool bound = false;
};

TEST(DisplayFacts, ReadsTheSessionAndProbesTheXSocket) {
    ListeningDisplay server(4711);
    ASSERT_TRUE(server.bound);
    char program[] = "volumetta";
    char* plain[] = {program, nullptr};
    {
        Environment env({{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", "wayland-0"}});
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_FALSE(facts.platformChosen);
        EXPECT_EQ(facts.xDisplay, ":4711");
        EXPECT_TRUE(facts.xReachable);
        EXPECT_TRUE(facts.wayland);
    }
    for (const char* display : {":4711.0", "unix:4711"}) {
        Environment env({{"DISPLAY", display}});
        EXPECT_TRUE(platform::displayFacts(1, plain).xReachable) << display;
    }
    for (const char* display : {":4712", ":", ":x", "4711", ""}) {
        Environment env({{"DISPLAY", display}});
        EXPECT_FALSE(platform::displayFacts(1, plain).xReachable) << display;
    }
    {
        Environment env({{"QT_QPA_PLATFORM", "wayland"}});
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_TRUE(facts.platformChosen);
        EXPECT_FALSE(facts.wayland);
    }
    char option[] = "-platform";
    char value[] = "offscreen";
    char* chosen[] = {program, option, value, nullptr};
    Environment env({});
    EXPECT_TRUE(platform::displayFacts(3, chosen).platformChosen);
}

} // namespace
