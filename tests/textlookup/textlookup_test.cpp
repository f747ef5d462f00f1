/*
 * Checks that lookupText returns every key unchanged, whether the key holds format markers, line
 * breaks, non-ASCII text or nothing.
 */
#include "textlookup/textlookup.h"

#include <gtest/gtest.h>

TEST(LookupText, EveryKeyComesBackUnchanged) {
    for (const std::string key :
         {"About %s", "", "{0} and {{braces}}", "100%% done %d", "line one\nline two\r\n",
          "Something went wrong. Your feedback could not be delivered.", "Größe ✓"})
        EXPECT_EQ(lookupText(key), key);
}
