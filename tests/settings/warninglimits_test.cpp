/*
 * Tests atWarning, which reports a volume as at its warning once either the share of used space or
 * the free space reaches its configured limit; a limit outside its valid range is switched off.
 */
#include "platform/profilestore.h"
#include "settings/settingsfile.h"
#include "settings/settingvalues.h"
#include "settings/warninglimits.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Free-space limits are given in mebibytes, so the byte counts in the table are built from this.
constexpr std::int64_t kMiB = 1024 * 1024;

// A percent limit works only from 1 to 100, and only when the exact share reaches it: 89999 of
// 100000 is below 90 and is not rounded up. Free space warns at or below its limit, so exactly 10
// MiB warns against a limit of 10. Sizes near the maximum must not overflow, and a failed query of
// -1 or a total of 0 never warns.
TEST(AtWarning, EitherLimitAtOrPastIt) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 7;
    const struct {
        const char* name;
        int percent;
        std::int64_t freeMB;
        std::int64_t used, free, total;
        bool warned;
    } cases[] = {
        {"both off", 0, 0, 99, 1, 100, false},
        {"percent reached exactly", 90, 0, 90, 10, 100, true},
        {"just below the percent", 90, 0, 8999, 1001, 10000, false},
        {"percent is not rounded up", 90, 0, 89999, 10001, 100000, false},
        {"1 per cent", 1, 0, 1, 99, 100, true},
        {"100 per cent needs a full volume", 100, 0, 99, 1, 100, false},
        {"full", 100, 0, 100, 0, 100, true},
        {"over 100 is off", 101, 0, 100, 0, 100, false},
        {"negative is off", -5, 0, 100, 0, 100, false},
        {"free at the limit", 0, 10, 0, 10 * kMiB, 100 * kMiB, true},
        {"free above the limit", 0, 10, 0, 10 * kMiB + 1, 100 * kMiB, false},
        {"either: free", 99, 10, 1, 5 * kMiB, 6 * kMiB, true},
        {"either: percent", 50, 1, 60 * kMiB, 40 * kMiB, 100 * kMiB, true},
        {"negative free limit is off", 0, -1, 0, 0, 100, false},
        {"huge volume, no overflow, past", 50, 0, big / 2 + 1, big - (big / 2 + 1), big, true},
        {"huge volume, no overflow, below", 50, 0, big / 2 - 1, big - (big / 2 - 1), big, false},
        {"failed query", 1, 1, -1, -1, -1, false},
        {"no size", 1, 1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        WarningLimits limits;
        limits.percentUsed = c.percent;
        limits.freeMB = c.freeMB;
        EXPECT_EQ(atWarning(limits, c.used, c.free, c.total), c.warned) << c.name;
    }
}

} // namespace
