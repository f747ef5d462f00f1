#include "base/unicode.h"
#include "base/versionblock.h"

#include <gtest/gtest.h>

namespace {

// Bytes that only look like a character read as U+FFFD: an overlong "\" must not pass a
// check for "\" made on the bytes and then act as one.
TEST(Unicode, OverlongFormsAndSurrogatesAreNoCharacters) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xC1\x9C"
         "b",
         u"a\uFFFD\uFFFDb"},                     // "\" in two bytes
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"}, // "/" in three
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate's value
        {"\xF4\x90\x80\x80", u"\uFFFD"},         // past U+10FFFF
        {"\xC3\xA9\xF0\x9F\x98\x80", u"\u00E9\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

// The version record's fuzzer found a name that held an overlong "\": it could be stored
// but never found again.
TEST(Unicode, AVersionRecordNameWithAnOverlongBackslashReadsBack) {
    const auto description = versionblock::parseDescription("[StringFileInfo 040904E4]\nA\xC1\x9C"
                                                            "B=x\n");
    const auto block = versionblock::build(description);
    EXPECT_TRUE(versionblock::query(block, "\\StringFileInfo\\040904E4\\A\xC1\x9C"
                                           "B"));
}

} // namespace
