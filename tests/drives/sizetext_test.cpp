#include "drives/sizetext.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(SizeText, UnitsThresholdsAndRounding) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1.00 bytes"},
        {1024, "1024.00 bytes"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {734003200, "700.00 MB"},
        {1073741824, "1024.00 MB"},
        {1073741825, "1.00 GB"},
        {500107862016, "465.76 GB"},
        {256060514304, "238.47 GB"},
        {244047347712, "227.29 GB"},
        {-1, "-1.00 bytes"},
        {-5000, "-5000.00 bytes"},
        {std::numeric_limits<std::int64_t>::max(), "8589934592.00 GB"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808.00 bytes"},
        {102395, "100.00 KB"}, // 99.995... KB: the carry reaches the whole part
        // Halves round away from zero: 1029.12 bytes is 1.005 KB exactly.
        {1029 + 0, "1.00 KB"},
        {1034, "1.01 KB"},
        {1044, "1.02 KB"},
        {1045, "1.02 KB"},
        {1291, "1.26 KB"},     // 1.2607421875
        {1280 + 5, "1.25 KB"}, // 1.2548828125
        {1152, "1.13 KB"},     // 1.125 exactly: away from zero
        {1408, "1.38 KB"},     // 1.375 exactly
        {2 * 1024 - 5, "2.00 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(SizeText, UsesTheUsersDecimalSeparator) {
    EXPECT_EQ(sizeText(500107862016, U','), "465,76 GB");
    EXPECT_EQ(sizeText(1536, U'\u066B'), "1\u066B50 KB"); // Arabic decimal separator
    // Below one there is nothing before the separator; a negative value that rounds to
    // zero loses its sign.
    EXPECT_EQ(formatHundredths(4, 1000, U'.'), ".00");
    EXPECT_EQ(formatHundredths(5, 1000, U'.'), ".01");
    EXPECT_EQ(formatHundredths(1, 2, U'.'), ".50");
    EXPECT_EQ(formatHundredths(-1, 1000, U'.'), ".00");
    EXPECT_EQ(formatHundredths(-5, 1000, U'.'), "-.01");
}

TEST(SizeHoverText, ThreeLinesOfUsedFreeAndTotal) {
    EXPECT_EQ(sizeHoverText(244047347712, 256060514304, 500107862016, U'.'),
              "Used Size: 227.29 GB\rFree Size: 238.47 GB\rTotal Size: 465.76 GB");
    EXPECT_EQ(sizeHoverText(0, 0, 0, U'.'),
              "Used Size: 0 bytes\rFree Size: 0 bytes\rTotal Size: 0 bytes");
}

TEST(PercentUsed, RoundsDownAndFullWithoutATotal) {
    const struct {
        std::int64_t used, total, percent;
    } cases[] = {
        {244047347712, 500107862016, 48},
        {100, 100, 100},   // full: free 0
        {9999, 10000, 99}, // 99.99 %
        {0, 10000, 0},
        {1, 3, 33},
        {2, 3, 66},
        {7, 100, 7}, // 7 / 100 * 100 is 7.000000000000001 in doubles; never 6
        {29, 100, 29},
        {57, 100, 57},
        {0, 0, 100},
        {2, -1, 100},
        {101, 100, 101}, // a failed free query makes used exceed the total; the gauge clamps
        {std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max(),
         100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentUsed(c.used, c.total), c.percent) << c.used << "/" << c.total;
}

} // namespace
