#include "platform/locale.h"

#include <gtest/gtest.h>

namespace {

// Runs under LC_ALL=tr_TR.UTF-8 (see CMakeLists.txt): Turkish has its own upper case of "i"
// and writes decimals with a comma, so neither can come from a locale-blind default.
TEST(Locale, FollowsTheUsersLocale) {
    const platform::Locale& l = platform::locale();
    EXPECT_EQ(l.toUpper("istanbul"), "\xc4\xb0STANBUL"); // İSTANBUL
    EXPECT_EQ(l.toUpper("donn\xc3\xa9"
                        "es"),
              "DONN\xc3\x89"
              "ES");
    EXPECT_EQ(l.toUpper("stra\xc3\x9f"
                        "e"),
              "STRASSE");
    EXPECT_EQ(l.toUpper(""), "");
    EXPECT_EQ(l.decimalSeparator(), U',');
}

} // namespace
