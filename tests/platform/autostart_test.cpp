/*
 * Checks platform::autostart() against a throw-away XDG_CONFIG_HOME: enable writes a desktop entry
 * into its autostart folder, disable removes it, and enabled reads it back. ConfigHome points the
 * variable at a fresh temporary folder for one test, then restores the old value and deletes the
 * folder. The cases cover quoting and escaping on the Exec line, an unwritable folder, line breaks
 * and tabs in the program path, and links planted beside the entry.
 */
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
        // mkdtemp replaces the XXXXXX in place, so it is given templ's writable buffer, and on
        // success it returns that same text.
        path = mkdtemp(templ.data());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            saved = old;
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    }
    ~ConfigHome() {
        saved ? setenv("XDG_CONFIG_HOME", saved->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        // The top folder gets full owner rights back before remove_all deletes everything under
        // it.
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

    // A space, "$", '"' and "%" in one path, each needing its own treatment on the Exec line.
    autostart.enable("/opt/my apps/vol$\"um%etta");
    EXPECT_TRUE(autostart.enabled());
    const std::string text = home.read();
    // rfind from position 0 can match only at the start, so the file must open with the group
    // header.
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
    // Read and search only, so the folder can be listed but nothing can be created in it.
    fs::permissions(home.path / "config/autostart", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(platform::autostart().enable("/usr/bin/volumetta"), platform::SystemError);
    EXPECT_FALSE(platform::autostart().enabled());
    // Rights are restored so the destructor can delete the folder; the failed enable must have
    // left no file behind.
    fs::permissions(home.path / "config/autostart", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(home.path / "config/autostart"));
}

// The key file's reading of an Exec value: its own escapes undone.
std::string keyFileValue(const std::string& text) {
    // Adding 6 steps over "\nExec=". A backslash followed by n, r or t becomes that control
    // character, any other escaped character stands for itself, and a backslash at the very end is
    // kept; for example the text \\$ yields \$.
    const std::size_t start = text.find("\nExec=") + 6;
    std::string value;
    for (std::size_t i = start; i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        value += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return value;
}

TEST(Autostart, APathWithLineBreaksOrTabsStaysOneExecLine) {
    ConfigHome home;
    // A newline then a second Exec key, a carriage return and a tab: written raw, the path would
    // add a line of its own to the entry.
    const std::string program = "/opt/a\nExec=/bin/touch /tmp/pwned\r\tb/volumetta";
    platform::autostart().enable(program);
    const std::string text = home.read();
    std::size_t execLines = 0;
    // Only an Exec= at the start of the text or right after a newline begins a key line; escaped
    // text inside the value does not count.
    for (std::size_t at = text.find("Exec="); at != std::string::npos;
         at = text.find("Exec=", at + 1))
        execLines += at == 0 || text[at - 1] == '\n';
    EXPECT_EQ(execLines, 1u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos) << text;
    EXPECT_EQ(keyFileValue(text), "\"" + program + "\"");
}

TEST(Autostart, NothingPlantedBesideTheEntryIsFollowedOrOverwritten) {
    ConfigHome home;
    const fs::path folder = home.entry().parent_path();
    fs::create_directories(folder);
    const fs::path victim = home.path / "victim";
    std::ofstream(victim) << "keep me\n";
    // The names an entry used to be written through, planted as links to someone's file.
    fs::create_symlink(victim, folder / "volumetta.desktop.new");
    for (int i = 0; i < 100; ++i)
        fs::create_symlink(victim, folder / ("volumetta.desktop.new-" + std::to_string(i)));
    platform::autostart().enable("/usr/bin/volumetta");
    EXPECT_TRUE(platform::autostart().enabled());
    // The entry is a regular file in its own right, and the linked-to file keeps its first line.
    EXPECT_FALSE(fs::is_symlink(home.entry()));
    std::ifstream in(victim);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "keep me");
}

} // namespace
