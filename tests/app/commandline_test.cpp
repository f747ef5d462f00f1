/*
 * Checks the command line from two sides: parseCommandLine sorts the arguments into one action
 * while letting Qt's own options through, and answerCommandLine turns that action into an exit
 * code and the text for standard output and standard error. For answering, the fixture gives it
 * the program's folder, the profile store, a version record and a mount table. The folder is a
 * fresh temporary one per test, removed with everything in it, so a settings file written there
 * decides which volumes count as chosen by the user. Running with no options yields no answer, so
 * the program goes on to start normally.
 */
#include "app/commandline.h"
#include "fixtures.h"
#include "platform/profilestore.h"
#include "platform/systemerror.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using V = platform::MountVerdict;

// The first of the program's own options sets the action. Qt options that take a value swallow the
// next argument, so "-session --help" still runs. A Qt flag given "=value" is unknown, and any
// unknown argument wins over an earlier known option and is the one reported.
TEST(CommandLine, OurOptionsDecideAndQtsPassThrough) {
    using A = CommandAction;
    const struct {
        std::vector<std::string> arguments;
        CommandAction action;
        std::string unknown;
    } cases[] = {
        {{}, A::Run, ""},
        {{"--help"}, A::Help, ""},
        {{"-h"}, A::Help, ""},
        {{"--version"}, A::Version, ""},
        {{"--list-volumes"}, A::ListVolumes, ""},
        {{"--version", "--help"}, A::Version, ""}, // the first one decides
        {{"-platform", "xcb"}, A::Run, ""},
        {{"--platform", "xcb", "--list-volumes"}, A::ListVolumes, ""},
        {{"-style=fusion", "-reverse", "-display", ":1"}, A::Run, ""},
        {{"-session", "--help"}, A::Run, ""}, // a value, not an option
        {{"-platform"}, A::Run, ""},          // Qt's to complain about
        {{"--bogus"}, A::Unknown, "--bogus"},
        {{"--help", "--bogus"}, A::Unknown, "--bogus"},
        {{"-reverse=1"}, A::Unknown, "-reverse=1"}, // a flag carries no value
        {{"-qmljsdebugger=port:3768"}, A::Run, ""},
        {{"--list-volumes=all"}, A::Unknown, "--list-volumes=all"},
        {{"-"}, A::Unknown, "-"},
        {{"notes.txt"}, A::Unknown, "notes.txt"},
        {{"-H"}, A::Unknown, "-H"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        // Each failure is labelled with the case's first argument, or "(none)" for the empty line.
        const std::string line = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.action, c.action) << line;
        EXPECT_EQ(parsed.unknown, c.unknown) << line;
    }
}

// Only listMounts matters to these tests; roots, sizes and labels come back empty or as -1.
struct MountTable : public platform::Volumes {
    std::vector<platform::MountFacts> mounts;
    std::vector<std::string> listRoots() const override { return {}; }
    std::vector<platform::MountFacts> listMounts() const override { return mounts; }
    std::int64_t totalBytes(const std::string&) const override { return -1; }
    std::int64_t freeBytes(const std::string&) const override { return -1; }
    std::string label(const std::string&) const override { return {}; }
};

// Every read throws the error osError builds from ENODATA, as when a program has no version
// record.
struct NoRecord : public platform::VersionResource {
    std::vector<std::uint8_t> read(const std::string&) const override {
        throw platform::osError(ENODATA);
    }
};

// mkdtemp replaces the X's in the pattern in place and creates the folder, so each fixture gets
// its own.
fs::path makeFolder() {
    std::string templ = (fs::temp_directory_path() / "volumetta-command-XXXXXX").string();
    return mkdtemp(templ.data());
}

struct CommandLineAnswer : public ::testing::Test {
    // Takes the settings file and any other files written into the folder with it.
    ~CommandLineAnswer() override { fs::remove_all(dir); }
    std::optional<CommandAnswer> answer(std::vector<std::string> arguments,
                                        const platform::VersionResource& versions) {
        // The program's folder, the profile store, the version record and the mount table travel
        // together as one set of inputs.
        return answerCommandLine(arguments, {files, platform::profileStore(), versions, table});
    }
    std::optional<CommandAnswer> answer(std::vector<std::string> arguments) {
        return answer(std::move(arguments), record);
    }
    fs::path dir = makeFolder();
    fixtures::ExecutableIn files{dir.string()};
    fixtures::BuiltRecord record;
    MountTable table;
};

TEST_F(CommandLineAnswer, HelpVersionAndUnknownOptions) {
    // With no options there is nothing to print, and the caller runs the window.
    EXPECT_EQ(answer({}), std::nullopt);

    const auto help = answer({"--help"});
    ASSERT_TRUE(help);
    EXPECT_EQ(help->exitCode, 0);
    EXPECT_EQ(help->out, usageText());
    EXPECT_EQ(help->err, "");
    EXPECT_TRUE(help->out.starts_with("Usage: volumetta ")) << help->out;
    for (const char* documented : {"--list-volumes", "--version", "tabs", "chosen by the user",
                                   "hidden under a later mount", "\\011"})
        EXPECT_NE(help->out.find(documented), std::string::npos) << documented;

    const auto version = answer({"--version"});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->exitCode, 0);
    EXPECT_EQ(version->out, "Volumetta 2.0.0.0\n");

    const auto unknown = answer({"--verbose"});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->exitCode, 2);
    EXPECT_EQ(unknown->out, "");
    // A bad option exits with 2 and puts on standard error its name, a blank line and then the
    // usage text.
    EXPECT_EQ(unknown->err, "volumetta: unknown option '--verbose'\n\n" + usageText());
}

// --list-volumes also reads the version record, so both options must fail the same way: exit code
// 1, nothing on standard output, one line on standard error.
TEST_F(CommandLineAnswer, AMissingVersionRecordIsOneLineAndExitsWithOne) {
    for (const char* option : {"--version", "--list-volumes"}) {
        const auto failed = answer({option}, NoRecord());
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->exitCode, 1) << option;
        EXPECT_EQ(failed->out, "") << option;
        EXPECT_TRUE(failed->err.starts_with("volumetta: ")) << failed->err;
        EXPECT_EQ(std::count(failed->err.begin(), failed->err.end(), '\n'), 1) << failed->err;
    }
}

TEST_F(CommandLineAnswer, ListVolumesGivesEveryMountWithTheUsersChoice) {
    // Each line lists mount, type, device, shown or hidden, and a reason. The settings hide
    // "/media/My Stick" (written with %20) and show "/proc" against its pseudo-file-system
    // verdict. A tab, backslash or line feed in a mount point prints as a backslash and three
    // octal digits (\011, \134, \012), so every field stays on one tab-separated line.
    table.mounts = {{"/", "ext4", "/dev/sda1", V::Drive},
                    {"/proc", "proc", "proc", V::PseudoFileSystem},
                    {"/media/My Stick", "exfat", "/dev/sdb1", V::Drive},
                    {"/mnt/tab\there\\", "ext4", "/dev/sdc1", V::RepeatedDevice},
                    {"/snap/core/1", "squashfs", "/dev/loop0", V::SnapImage},
                    {"/export", "ext4", "/dev/sda1", V::SubfolderBind},
                    {"/media/usb", "vfat", "/dev/sdd1", V::HiddenUnderLaterMount},
                    {"/mnt/line\nfeed", "ext4", "/dev/sde1", V::Drive}};
    // The program's folder is writable, so its settings file lies beside it.
    std::ofstream(dir / "settings.ini") << "[Volumes]\nHide1=/media/My%20Stick\nShow1=/proc\n";

    const auto listed = answer({"--list-volumes"});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->exitCode, 0);
    EXPECT_EQ(listed->err, "");
    EXPECT_EQ(listed->out, "/\text4\t/dev/sda1\tshown\tdrive\n"
                           "/proc\tproc\tproc\tshown\tchosen by the user\n"
                           "/media/My Stick\texfat\t/dev/sdb1\thidden\tchosen by the user\n"
                           "/mnt/tab\\011here\\134\text4\t/dev/sdc1\thidden\trepeated device\n"
                           "/snap/core/1\tsquashfs\t/dev/loop0\thidden\tsnap image\n"
                           "/export\text4\t/dev/sda1\thidden\tbind mount of a sub-folder\n"
                           "/media/usb\tvfat\t/dev/sdd1\thidden\thidden under a later mount\n"
                           "/mnt/line\\012feed\text4\t/dev/sde1\tshown\tdrive\n");
}

} // namespace
