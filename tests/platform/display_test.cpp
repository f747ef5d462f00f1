/*
 * Checks platform::displayFacts, which reports from the environment and the argument list whether
 * a platform was chosen, which X display is named, whether it lets a client in and why not, and a
 * Wayland flag. Environment clears four display variables for one case, sets the given ones and
 * restores the old values on leaving. GuardedDisplay starts a virtual X server that admits only
 * clients holding the cookie in its own authority file. With these, the test compares a good
 * authority with a missing or empty one, and with displays that do not exist.
 */
#include "platform/display.h"
#include "tempdir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The environment of one case, put back afterwards.
struct Environment {
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        // All four are unset, not just the given ones, so the session the tests run in leaks
        // nothing into a case.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) {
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

// A real X server that lets in only the holders of its cookie, as a desktop session's is.
struct GuardedDisplay {
    explicit GuardedDisplay(const std::string& folder) : authority(folder + "/Xauthority") {
        // Skips any number that already has a socket or a lock file; name stays empty if no server
        // comes up.
        for (int number = 4711; number < 4760 && name.empty(); ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            const std::string display = ":" + std::to_string(number);
            // The cookie enters the authority file before the server starts, so only clients
            // reading that file are let in.
            const std::string add = "xauth -q -f '" + authority + "' add " + display +
                                    " MIT-MAGIC-COOKIE-1 0123456789abcdef0123456789abcdef";
            if (std::system(add.c_str()) != 0)
                return;
            server = fork();
            if (server == 0) {
                // -noreset: the server would otherwise reset whenever its last client left,
                // and turn away whoever came meanwhile.
                execlp("Xvfb", "Xvfb", display.c_str(), "-auth", authority.c_str(), "-nolisten",
                       "tcp", "-noreset", "-screen", "0", "320x240x24",
                       static_cast<char*>(nullptr));
                // Reached only if execlp fails; _exit ends the child without running the parent's
                // exit handlers.
                _exit(127);
            }
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // Up to 200 waits of 50 ms, 10 s in all, for the server's socket to appear.
            for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket))
                name = display;
        }
    }
    ~GuardedDisplay() {
        // Stops the server and waits for it, so no zombie remains.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    std::string authority;
    std::string name;
    pid_t server = -1;
};

TEST(DisplayFacts, TellsAnXDisplayThatLetsInFromOneThatRefusesOrIsNotThere) {
    fixtures::TempDir folder;
    GuardedDisplay display(folder.path());
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    char program[] = "volumetta";
    char* plain[] = {program, nullptr};
    {
        Environment env({{"DISPLAY", display.name.c_str()},
                         {"XAUTHORITY", display.authority.c_str()},
                         {"WAYLAND_DISPLAY", "wayland-0"}});
        // An argc of 1 passes only the program name.
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_FALSE(facts.platformChosen);
        EXPECT_EQ(facts.xDisplay, display.name);
        EXPECT_TRUE(facts.xReachable);
        EXPECT_EQ(facts.xRefusal, "");
        EXPECT_TRUE(facts.wayland);
    }
    const std::string wrong = folder.path() + "/none";
    // A missing file and an empty one are both refused, each with a one-line reason.
    for (const char* authority : {wrong.c_str(), "/dev/null"}) {
        Environment env({{"DISPLAY", display.name.c_str()}, {"XAUTHORITY", authority}});
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_FALSE(facts.xReachable) << authority;
        EXPECT_NE(facts.xRefusal.find("uthoriz"), std::string::npos)
            << authority << ": " << facts.xRefusal;
        EXPECT_EQ(facts.xRefusal.find('\n'), std::string::npos) << facts.xRefusal;
    }
    // A free number, an empty name, a name without digits and digits without a colon: none
    // connects, and none counts as a refusal.
    for (const char* absent : {":4799", ":", ":x", "4711"}) {
        Environment env({{"DISPLAY", absent}, {"XAUTHORITY", display.authority.c_str()}});
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_FALSE(facts.xReachable) << absent;
        EXPECT_EQ(facts.xRefusal, "") << absent;
    }
}

TEST(DisplayFacts, AChosenPlatformIsTakenUnprobed) {
    char program[] = "volumetta";
    char* plain[] = {program, nullptr};
    {
        Environment env({{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":4799"}});
        // The display named would fail, yet with a platform chosen it is not probed, so no refusal
        // is reported; WAYLAND_DISPLAY is unset in this case.
        const auto facts = platform::displayFacts(1, plain);
        EXPECT_TRUE(facts.platformChosen);
        EXPECT_FALSE(facts.wayland);
        EXPECT_EQ(facts.xRefusal, "");
    }
    char option[] = "-platform";
    char value[] = "offscreen";
    char* chosen[] = {program, option, value, nullptr};
    Environment env({});
    // argc 3 covers the program name and both words of the option, with the environment emptied.
    EXPECT_TRUE(platform::displayFacts(3, chosen).platformChosen);
}

} // namespace
