#include "platform/filesystem.h"
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Run twice: as whoever runs the tests, and as an unprivileged user when that is root.
TEST(FileSystem, AFolderIsTheUsersOwnOnlyWhenNoOneElseMayWriteIt) {
    const platform::FileSystem& files = platform::fileSystem();
    fixtures::TempDir dir;
    const std::string folder = dir.path() + "/bin";
    std::filesystem::create_directory(folder);
    std::ofstream(dir.path() + "/file") << "";
    if (::geteuid() == 0) {
        // Whatever folder root runs a program from, its settings are never put there.
        ::chmod(folder.c_str(), 0755);
        EXPECT_FALSE(files.ownedByUserAlone(folder));
        return;
    }
    const struct {
        mode_t mode;
        bool own;
    } cases[] = {{0755, true}, {0700, true}, {0555, true}, {0775, false}, {0757, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        EXPECT_EQ(files.ownedByUserAlone(folder), c.own) << std::oct << c.mode;
    }
    // Someone else's folder, a file and nothing at all.
    for (const std::string& other :
         {std::string("/"), std::string("/usr/bin"), dir.path() + "/file", dir.path() + "/missing"})
        EXPECT_FALSE(files.ownedByUserAlone(other)) << other;
}

} // namespace
