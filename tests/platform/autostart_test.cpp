#include "platform/autostart.h"
#include "platform/systemerror.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct ConfigHome {
    ConfigHome() {
        std::string templ = (fs::temp_directory_path() / "volumetta-autostart-XXXXXX").string();
        path = mkdtemp(templ.data());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            saved = old;
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    }
    ~ConfigHome() {
        saved ? setenv("XDG_CONFIG_HOME", saved->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        fs::permissions(path, fs::perms::owner_all);
        fs::remove_all(path);
    }
    fs::path entry() const { return path / "config/autostart/volumetta.desktop"; }
    std::string read() const {
        std::ifstream in(entry());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path path;
    std::optional<std::string> saved;
};

TEST(Autostart, AnEntryInTheConfigHomesAutostartFolder) {
    ConfigHome home;
    const platform::Autostart& autostart = platform::autostart();
    EXPECT_FALSE(autostart.enabled());

    autostart.enable("/opt/my apps/vol$\"um%etta");
    EXPECT_TRUE(autostart.enabled());
    const std::string text = home.read();
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    // Quoted, "$" and '"' escaped for the command line, "%" doubled, and the backslashes
    // of those escapes escaped once more for the key file.
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/vol\\\\$\\\\\"um%%etta\"\n"), std::string::npos)
        << text;

    autostart.disable();
    EXPECT_FALSE(fs::exists(home.entry()));
    EXPECT_FALSE(autostart.enabled());
    autostart.disable(); // nothing to remove is no error

    // An entry the desktop's settings switched off is not "on".
    fs::create_directories(home.entry().parent_path());
    std::ofstream(home.entry()) << "[Desktop Entry]\nType=Application\nHidden=true\n";
    EXPECT_FALSE(autostart.enabled());
}

TEST(Autostart, AFolderThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes through permission bits";
    ConfigHome home;
    fs::create_directories(home.path / "config/autostart");
    fs::permissions(home.path / "config/autostart", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(platform::autostart().enable("/usr/bin/volumetta"), platform::SystemError);
    EXPECT_FALSE(platform::autostart().enabled());
    fs::permissions(home.path / "config/autostart", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(home.path / "config/autostart"));
}

} // namespace
