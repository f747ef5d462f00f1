#include "base/unicode.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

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

// The one check of a UTF-8 sequence that the settings' volume names and the answers of the
// maker's service both pass through: the edges of each lead byte's range.
TEST(Unicode, Utf8SequenceLengthAcceptsOnlyWellFormedSequences) {
    const struct {
        std::string_view bytes;
        std::size_t at;
        std::size_t length;
    } cases[] = {
        {"a", 0, 1},
        {"x\xC3\xA9", 1, 2},
        {"x\xC3\xA9", 3, 0}, // at the end
        {"\xC2\x80", 0, 2},
        {"\xC1\xBF", 0, 0}, // overlong
        {"\xE0\xA0\x80", 0, 3},
        {"\xE0\x9F\xBF", 0, 0}, // overlong
        {"\xED\x9F\xBF", 0, 3},
        {"\xED\xA0\x80", 0, 0}, // a surrogate
        {"\xF0\x90\x80\x80", 0, 4},
        {"\xF0\x8F\xBF\xBF", 0, 0}, // overlong
        {"\xF4\x8F\xBF\xBF", 0, 4},
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},     // a continuation byte alone
        {"\xE2\x82", 0, 0}, // cut short
        {"\xE2\x82"
         "a",
         0, 0}, // interrupted
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode::utf8SequenceLength(c.bytes, c.at), c.length)
            << testing::PrintToString(std::string(c.bytes)) << " at " << c.at;
}

} // namespace
