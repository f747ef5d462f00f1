/*
 * Tests the drive facts functions against FixtureVolumes, an in-memory platform::Volumes built
 * from a list of volumes. listDrives must keep the fixture's root order, driveReady must depend on
 * space queries answering, byte counts must pass through unchanged up to the largest int64, and
 * volumeLabel must upper-case labels through the locale, including non-ASCII letters. A volume's
 * answers count lets a test make it stop answering part way through.
 */
#include "drives/drivefacts.h"
#include "platform/locale.h"
#include "platform/volumes.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The largest byte count, used to check that figures pass through without overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Drives the machine cannot offer on demand: absent media, huge volumes, media pulled out
// between two calls.
class FixtureVolumes final : public platform::Volumes {
public:
    // One fixture volume; a total or free of -1 stands for a volume that gives no answer.
    struct Volume {
        std::string root;
        std::int64_t total;
        std::int64_t free;
        std::string label;
        // Space queries the volume answers before it stops answering; -1 for no end.
        int answers = -1;
    };

    explicit FixtureVolumes(std::vector<Volume> list) : list_(std::move(list)) {}

    std::vector<std::string> listRoots() const override {
        std::vector<std::string> roots;
        for (const auto& v : list_)
            roots.push_back(v.root);
        return roots;
    }
    // Counts as one space query, and returns -1 once the volume has stopped answering.
    std::int64_t totalBytes(const std::string& root) const override {
        const Volume* v = answering(root);
        return v ? v->total : -1;
    }
    std::int64_t freeBytes(const std::string& root) const override {
        const Volume* v = answering(root);
        return v ? v->free : -1;
    }
    // Uses find rather than answering, so reading a label never uses up answers and still works
    // for a volume that has gone silent.
    std::string label(const std::string& root) const override {
        const Volume* v = find(root);
        return v ? v->label : std::string();
    }

private:
    Volume* find(const std::string& root) const {
        for (auto& v : list_)
            if (v.root == root)
                return &v;
        return nullptr;
    }
    // Returns null when the root is unknown or its answers are spent; a positive count loses one
    // per call, so answers = 1 allows exactly one space query.
    const Volume* answering(const std::string& root) const {
        Volume* v = find(root);
        if (!v || v->answers == 0)
            return nullptr;
        if (v->answers > 0)
            --v->answers;
        return v;
    }

    // Mutable so that the const overrides can count down answers.
    mutable std::vector<Volume> list_;
};

TEST(DriveFacts, FactsOfEachDrive) {
    const struct {
        FixtureVolumes::Volume volume;
        bool ready;
        const char* label;
    } cases[] = {
        {{"/", 250'000'000'000, 80'000'000'000, ""}, true, ""},
        {{"/media/user/My Stick", 16'000'000'000, 0, "My Stick"}, true, "MY STICK"},
        {{"/mnt/data", 1'000'000, 1'000'000,
          "Mes donn\xc3\xa9"
          "es"},
         true,
         "MES DONN\xc3\x89"
         "ES"},
        {{"/mnt/empty-size", 0, 0, "zero"}, true, "ZERO"},
        {{"/mnt/huge", kMax, kMax - 1,
          "\xce\xb4\xce\xb5\xce\xb4\xce\xbf\xce\xbc\xce\xad\xce\xbd\xce\xb1"},
         true,
         "\xce\x94\xce\x95\xce\x94\xce\x9f\xce\x9c\xce\x88\xce\x9d\xce\x91"}, // δεδομένα
        {{"/media/cdrom", -1, -1, "Old Disc"}, false, "OLD DISC"},
        {{"/mnt/nas", -1, -1, ""}, false, ""},
    };
    std::vector<FixtureVolumes::Volume> list;
    for (const auto& c : cases)
        list.push_back(c.volume);
    const FixtureVolumes volumes(list);

    // listDrives must return the roots in the fixture's order.
    ASSERT_EQ(listDrives(volumes), volumes.listRoots());
    for (const auto& c : cases) {
        const std::string& root = c.volume.root;
        EXPECT_EQ(driveReady(root, volumes), c.ready) << root;
        EXPECT_EQ(driveTotalBytes(root, volumes), c.volume.total) << root;
        EXPECT_EQ(driveFreeBytes(root, volumes), c.volume.free) << root;
        // The expected label is the upper-cased one, e.g. "My Stick" gives "MY STICK" and the
        // accented é gives É.
        EXPECT_EQ(volumeLabel(root, volumes, platform::locale()), c.label) << root;
    }
}

TEST(DriveFacts, AnEmptyRootIsNoDrive) {
    // Even a system that answered for an empty root would not make it a drive.
    const FixtureVolumes volumes({{"", 100, 50, "x"}});
    EXPECT_FALSE(driveReady("", volumes));
    EXPECT_FALSE(driveReady("/not/listed", volumes));
    EXPECT_TRUE(listDrives(FixtureVolumes({})).empty());
}

// With one answer, the readiness test uses it up, so every later space query gets -1 and readiness
// fails.
TEST(DriveFacts, DriveThatStopsAnsweringAfterTheReadinessTest) {
    const FixtureVolumes volumes({{"/media/card", 32'000'000, 1'000, "Card", 1}});
    EXPECT_TRUE(driveReady("/media/card", volumes));
    EXPECT_EQ(driveFreeBytes("/media/card", volumes), -1);
    EXPECT_EQ(driveTotalBytes("/media/card", volumes), -1);
    EXPECT_FALSE(driveReady("/media/card", volumes));
}

// Root "/" plus 29 volumes, /mnt/d101 to /mnt/d129, with total 1000+i, free i and label "disk i".
TEST(DriveFacts, ThirtyDrivesKeepTheirOwnFacts) {
    std::vector<FixtureVolumes::Volume> list{{"/", 1000, 1, "root"}};
    for (int i = 1; i < 30; ++i)
        list.push_back(
            {"/mnt/d" + std::to_string(100 + i), 1000 + i, i, "disk " + std::to_string(i)});
    const FixtureVolumes volumes(list);

    const std::vector<std::string> roots = listDrives(volumes);
    ASSERT_EQ(roots.size(), 30u);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        EXPECT_EQ(roots[i], list[i].root);
        EXPECT_TRUE(driveReady(roots[i], volumes));
        EXPECT_EQ(driveTotalBytes(roots[i], volumes), list[i].total);
        EXPECT_EQ(driveFreeBytes(roots[i], volumes), list[i].free);
        // Drive 0 is labelled "root", so it reads "ROOT"; the others read "DISK i".
        EXPECT_EQ(volumeLabel(roots[i], volumes, platform::locale()),
                  i == 0 ? "ROOT" : "DISK " + std::to_string(i));
    }
}

} // namespace
