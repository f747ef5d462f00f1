/*
 * Checks the shell helpers one rule at a time: scaling a dimension by DPI with MulDiv rounding,
 * the full stop added to error text, the pointer-drag rule for moving a window, the chk.tmp
 * writability probe and the choice of data folder. The folder tests use real temporary folders
 * made by TempDir. DataFolderFixture lets a test choose the user folder and record or refuse
 * folder creation, and sends every other call to the machine's file system.
 */
#include "app/shell.h"
#include "platform/filesystem.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each expectation is x·dpi/96 rounded half away from zero: 50 at 120 is 62.5, so 63, and −50
// gives −63; 1 at 144 is 1.5, so 2; 5 at 115 is about 5.99, so 6.
TEST(ScaleDimension, RoundsAsMulDivDoes) {
    const struct {
        int x, dpi, expected;
    } cases[] = {
        {50, 96, 50},  {50, 120, 63},   {50, 144, 75}, {50, 192, 100},  {355, 120, 444},
        {62, 120, 78}, {3, 120, 4},     {1, 144, 2},   {-50, 120, -63}, {0, 192, 0},
        {62, 144, 93}, {355, 144, 533}, {11, 120, 14}, {5, 115, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleDimension(c.x, c.dpi), c.expected) << c.x << " at " << c.dpi << " dpi";
    // A zero divisor and a product past the int range both give -1, and 0x40000000 times 4 is
    // 2^32.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1) << "overflow";
}

// The cases show that a full stop follows a letter, a digit, a slash or a non-ASCII letter, while
// text ending in '.', '!', '-' or a space, and empty text, comes back unchanged.
TEST(ErrorReportText, AddsAFullStopUnlessTheLastCharacterIsAtMostOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Unable to write to /x/settings.ini", "Unable to write to /x/settings.ini."},
        {"Already stopped.", "Already stopped."},
        {"Bang!", "Bang!"},
        {"ends in a dash -", "ends in a dash -"},
        {"ends in a space ", "ends in a space "},
        {"ends in a slash/", "ends in a slash/."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in ü", "ends in ü."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportText(c.in), c.out);
}

TEST(DragRule, StepsAreRelativeToTheLastPointerPosition) {
    DragRule drag;
    EXPECT_FALSE(drag.move({10, 10}, {100, 100})) << "no drag before a press";

    EXPECT_TRUE(drag.press(DragRule::Button::Left, {500, 400}));
    // A move returns the window position shifted by the pointer's step since the press: (510,395)
    // minus (500,400) is (10,−5), so (100,100) becomes (110,95).
    EXPECT_EQ(drag.move({510, 395}, {100, 100}), (DragRule::Point{110, 95}));
    // This step is measured from (510,395), not from the press, so only x moves, by 20.
    EXPECT_EQ(drag.move({530, 395}, {110, 95}), (DragRule::Point{130, 95}));
    EXPECT_EQ(drag.dx, 530);
    EXPECT_EQ(drag.dy, 395);
    drag.release();
    EXPECT_FALSE(drag.move({600, 600}, {130, 95}));

    EXPECT_TRUE(drag.press(DragRule::Button::Middle, {0, 0}));
    EXPECT_EQ(drag.move({-5, 3}, {0, 0}), (DragRule::Point{-5, 3}));
    drag.release();

    // Only the left and middle buttons start a drag; a right press returns false and leaves it
    // stopped.
    EXPECT_FALSE(drag.press(DragRule::Button::Right, {0, 0}));
    EXPECT_FALSE(drag.dragging);
}

TEST(DragRule, RightPressDuringADragNeitherStartsNorEndsIt) {
    DragRule drag;
    drag.press(DragRule::Button::Left, {10, 10});
    drag.press(DragRule::Button::Right, {50, 50});
    // The right press is ignored, so the step is still measured from the left press at (10,10).
    EXPECT_EQ(drag.move({12, 10}, {0, 0}), (DragRule::Point{2, 0}));
}

class TempDir {
public:
    // mkdtemp replaces XXXXXX with a unique suffix and creates the folder; the destructor removes
    // it with everything inside.
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "volumetta-shell-XXXXXX").string();
        path = mkdtemp(templ.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

TEST(FolderWritable, ProbesWithChkTmpAndLeavesNothingBehind) {
    TempDir dir;
    EXPECT_TRUE(FolderWritable(dir.path.string(), platform::fileSystem()));
    EXPECT_TRUE(FolderWritable(dir.path.string() + "/", platform::fileSystem()));
    EXPECT_TRUE(fs::is_empty(dir.path));

    EXPECT_FALSE(FolderWritable((dir.path / "missing").string(), platform::fileSystem()));
}

TEST(FolderWritable, AnExistingChkTmpFailsTheProbeAndStays) {
    TempDir dir;
    std::ofstream(dir.path / "chk.tmp") << "the user's";
    // A chk.tmp that is already there makes the probe fail rather than overwrite it, and its
    // contents must survive.
    EXPECT_FALSE(FolderWritable(dir.path.string(), platform::fileSystem()));
    std::ifstream in(dir.path / "chk.tmp");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the user's");
}

// The machine's file system with a chosen application-data folder, recording folder
// creation.
class DataFolderFixture : public platform::FileSystem {
public:
    std::string executablePath() const override { return {}; }
    std::string folderOf(const std::string& p) const override {
        return platform::fileSystem().folderOf(p);
    }
    char separator() const override { return '/'; }
    std::string userDataFolder() const override { return base; }
    bool probeCreate(const std::string& p) const override {
        return platform::fileSystem().probeCreate(p);
    }
    bool createFolder(const std::string& p) const override {
        // Each attempt is recorded before create is checked, so a test can refuse creation and
        // still see which folders were asked for.
        created.push_back(p);
        return create && platform::fileSystem().createFolder(p);
    }
    bool removeFile(const std::string& p) const override {
        return platform::fileSystem().removeFile(p);
    }
    std::string base;
    bool create = true;
    mutable std::vector<std::string> created;
};

TEST(DecideDataFolder, WritableExecutableFolderHoldsTheSettings) {
    TempDir exe;
    DataFolderFixture files;
    EXPECT_EQ(DecideDataFolder(exe.path.string(), "OMBRANE", "Volumetta", files),
              exe.path.string() + "/");
    EXPECT_TRUE(files.created.empty());
    EXPECT_EQ(DecideDataFolder("/", "OMBRANE", "Volumetta", files).back(), '/');
}

TEST(DecideDataFolder, OtherwiseTheUserFolderUnderCompanyAndProduct) {
    TempDir exe;
    TempDir config;
    // An existing chk.tmp makes the executable folder fail the probe, forcing the fallback.
    std::ofstream(exe.path / "chk.tmp") << "";
    DataFolderFixture files;
    files.base = (config.path / "fresh-account" / ".config").string();
    // Only fresh-account exists, so .config and both levels below it must be made for the
    // is_directory check to pass.
    fs::create_directory(config.path / "fresh-account");
    const std::string folder = DecideDataFolder(exe.path.string(), "OMBRANE", "Volumetta", files);
    const fs::path expected = fs::path(files.base) / "OMBRANE" / "Volumetta";
    EXPECT_EQ(folder, expected.string() + "/");
    EXPECT_TRUE(fs::is_directory(expected));

    // Existing folders make the creation fail, which changes nothing.
    EXPECT_EQ(DecideDataFolder(exe.path.string(), "OMBRANE", "Volumetta", files), folder);
}

TEST(DecideDataFolder, UndeterminedUserFolderStartsAtTheRoot) {
    DataFolderFixture files;
    files.create = false; // the machine's root is not ours to change
    EXPECT_EQ(DecideDataFolder("/nonexistent/bin", "OMBRANE", "Volumetta", files),
              "/OMBRANE/Volumetta/");
    // With an empty user folder, each level is attempted in order from the top, and refused
    // creation does not change the returned path.
    EXPECT_EQ(files.created, (std::vector<std::string>{"/OMBRANE", "/OMBRANE/Volumetta"}));
}

} // namespace
