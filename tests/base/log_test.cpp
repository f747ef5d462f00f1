/*
 * Tests that a warning goes to standard error as a prefixed category, a colon and the message, and
 * that a sink set with setSink takes the lines instead until an empty sink is set.
 */
#include "base/log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(Log, LinesGoToStandardErrorWithTheirCategory) {
    testing::internal::CaptureStderr();
    logging::warning("tray", "the help page could not be opened: no browser");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "volumetta.tray: the help page could not be opened: no browser\n");
}

TEST(Log, AReplacedSinkTakesTheLinesUntilItIsReset) {
    std::vector<std::string> lines;
    logging::setSink([&](std::string_view category, std::string_view message) {
        lines.push_back(std::string(category) + "|" + std::string(message));
    });
    logging::warning("rows", "statvfs failed");
    // An empty sink sends lines back to standard error, as the capture below shows.
    logging::setSink({});
    testing::internal::CaptureStderr();
    logging::warning("rows", "again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "volumetta.rows: again\n");
    EXPECT_EQ(lines, std::vector<std::string>{"rows|statvfs failed"});
}

} // namespace
