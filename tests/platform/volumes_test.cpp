/*
 * Checks how volumes on Linux are measured, named and listed. Pure volumefacts helpers get fixed
 * numbers and names. Label lookup runs against symlinks in a per-test folder from the TempFolder
 * fixture, and label probing runs against ext2 images, when mke2fs can be found. The last two
 * tests use the real platform::volumes() and the machine's mount table, so they check ordering,
 * ranges and agreement between listRoots, listMounts and mountinfo::parse rather than fixed
 * values.
 */
#include "platform/linux/mountinfo.h"
#include "platform/linux/volumefacts.h"
#include "platform/volumes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The ceiling that byteCount clamps to.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Gives each test its own new folder under /tmp. mkdtemp fills in the XXXXXX in place, which is
// why the name is a writable array, and a failed ASSERT in SetUp stops the test. TearDown removes
// the whole tree, removing the symlinks themselves but not what they point to.
struct TempFolder : public ::testing::Test {
    void SetUp() override {
        char name[] = "/tmp/volumetta-volumes-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Returns the device number that a device node stands for. When stat fails, the failure is
// reported and the zeroed struct yields 0.
dev_t deviceOf(const char* node) {
    struct stat st {};
    EXPECT_EQ(::stat(node, &st), 0) << node;
    return st.st_rdev;
}

// The product saturates instead of wrapping. (2^51 − 1) · 4096 = 2^63 − 4096 = kMax − 4095 still
// fits, while 2^51 · 4096 = 2^63 is one past kMax and clamps. A zero block size gives 0 whatever
// the count.
TEST(VolumeFacts, ByteCountHoldsAtTheLargestValue) {
    const struct {
        std::uint64_t blocks;
        std::uint64_t blockSize;
        std::int64_t bytes;
    } cases[] = {
        {0, 4096, 0},
        {1'000'000, 4096, 4'096'000'000},
        {(std::uint64_t{1} << 51) - 1, 4096, kMax - 4095},
        {std::uint64_t{1} << 51, 4096, kMax}, // exactly 2^63 does not fit
        {std::numeric_limits<std::uint64_t>::max(), 1, kMax},
        {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max(),
         kMax},
        {5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumefacts::byteCount(c.blocks, c.blockSize), c.bytes)
            << c.blocks << " * " << c.blockSize;
}

// A \xHH escape with hex digits of either case becomes that byte. A bad digit or an escape cut
// short stays as written.
TEST(VolumeFacts, DecodesLinkNames) {
    const struct {
        const char* name;
        const char* decoded;
    } cases[] = {
        {"My\\x20Stick", "My Stick"},
        {"a\\x2fb\\x5Cc", "a/b\\c"},
        {"Donn\xc3\xa9"
         "es",
         "Donn\xc3\xa9"
         "es"}, // udev leaves UTF-8 as it is
        {"bad\\xZZ", "bad\\xZZ"},
        {"short\\x2", "short\\x2"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumefacts::decodeLinkName(c.name), c.decoded) << c.name;
}

using LabelLinks = TempFolder;

// Two links lead to device nodes, one under an escaped name and one under a UTF-8 name. One link
// dangles and one leads to a regular file. labelFromLinks has to skip the odd ones and return the
// decoded name of the link whose target has the asked device number.
TEST_F(LabelLinks, FindsTheLinkThatLeadsToTheDevice) {
    fs::create_symlink("/dev/null", folder_ / "My\\x20Stick");
    fs::create_symlink("/dev/zero", folder_ / "Donn\xc3\xa9"
                                              "es");
    fs::create_symlink("/no/such/node", folder_ / "Gone");
    std::ofstream(folder_ / "plain-file") << "x";
    fs::create_symlink(folder_ / "plain-file", folder_ / "File");

    const std::string by = folder_.string();
    EXPECT_EQ(volumefacts::labelFromLinks(by, deviceOf("/dev/null")), "My Stick");
    EXPECT_EQ(volumefacts::labelFromLinks(by, deviceOf("/dev/zero")), "Donn\xc3\xa9"
                                                                      "es");
    // No link for this device; a plain file's st_rdev of 0 names no device either.
    EXPECT_EQ(volumefacts::labelFromLinks(by, deviceOf("/dev/full")), "");
    EXPECT_EQ(volumefacts::labelFromLinks(by, 0), "");
    EXPECT_EQ(volumefacts::labelFromLinks((folder_ / "missing").string(), deviceOf("/dev/null")),
              "");
}

// Builds a real ext2 file system in an image file; mke2fs ships with every Debian system but
// may be outside PATH for a plain user.
bool makeFileSystem(const fs::path& image, const std::string& label) {
    // The first of the two paths that is executable decides the result, via mke2fs's exit status.
    // -F lets it write into a regular file. When neither tool exists the function returns false
    // and the caller skips.
    for (const char* tool : {"/usr/sbin/mke2fs", "/sbin/mke2fs"}) {
        if (::access(tool, X_OK) != 0)
            continue;
        const std::string command = std::string(tool) + " -q -F -t ext2 " +
                                    (label.empty() ? "" : "-L '" + label + "' ") + "'" +
                                    image.string() + "' 1024 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    return false;
}

using LabelProbe = TempFolder;

// Only the labelled image yields a label. An unlabelled file system, a megabyte of zeros with no
// file system at all, and a missing file all give "".
TEST_F(LabelProbe, ReadsTheLabelFromTheFileSystem) {
    const fs::path labelled = folder_ / "labelled.img";
    const fs::path unlabelled = folder_ / "unlabelled.img";
    if (!makeFileSystem(labelled, "Mes donn\xc3\xa9"
                                  "es") ||
        !makeFileSystem(unlabelled, ""))
        GTEST_SKIP() << "mke2fs is not available";
    const fs::path blank = folder_ / "blank.img";
    std::ofstream(blank) << std::string(1 << 20, '\0');

    EXPECT_EQ(volumefacts::probeLabel(labelled.string()), "Mes donn\xc3\xa9"
                                                          "es");
    EXPECT_EQ(volumefacts::probeLabel(unlabelled.string()), "");
    EXPECT_EQ(volumefacts::probeLabel(blank.string()), "");
    EXPECT_EQ(volumefacts::probeLabel((folder_ / "missing.img").string()), "");
}

// Roots come in naturalLess order with "/" first. Because they are sorted, adjacent_find finding
// no equal neighbours means there are no duplicates. A missing path or an empty one gives -1 for
// both sizes and an empty label.
TEST(MachineVolumes, ListsRootFirstAndMeasuresIt) {
    const platform::Volumes& v = platform::volumes();
    const std::vector<std::string> roots = v.listRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end(), mountinfo::naturalLess));
    EXPECT_EQ(std::adjacent_find(roots.begin(), roots.end()), roots.end());

    const std::int64_t total = v.totalBytes("/");
    EXPECT_GT(total, 0);
    const std::int64_t free = v.freeBytes("/");
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);

    for (const char* missing : {"/no/such/folder", ""}) {
        EXPECT_EQ(v.totalBytes(missing), -1) << missing;
        EXPECT_EQ(v.freeBytes(missing), -1) << missing;
        EXPECT_EQ(v.label(missing), "") << missing;
    }
}

// listMounts returns one entry per parsed row of the mount table. The roots of the Drive entries,
// in order, are exactly listRoots, and the roots are listed before the mounts so the comparison
// also covers call order.
TEST(MachineVolumes, ListsEveryMountOfTheTableWithTheDrivesAmongThem) {
    const platform::Volumes& v = platform::volumes();
    const std::vector<std::string> before = v.listRoots();
    const std::vector<platform::MountFacts> mounts = v.listMounts();
    EXPECT_EQ(mounts.size(), mountinfo::parse(volumefacts::readMountTable()).size());
    std::vector<std::string> drives;
    for (const auto& m : mounts) {
        EXPECT_FALSE(m.fsType.empty()) << m.root;
        if (m.verdict == platform::MountVerdict::Drive)
            drives.push_back(m.root);
    }
    EXPECT_EQ(drives, before);
    // Keeping the whole table changes nothing of what the rows are listed from.
    EXPECT_EQ(v.listRoots(), before);
    EXPECT_EQ(v.listMounts().size(), mounts.size());
}

} // namespace
