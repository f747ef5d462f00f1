/*
 * Pins the text conversions behind stored settings: integer parsing with a fallback or a thrown
 * error, colour names and hex forms in both directions, font-style codes, and the transparency
 * slider steps. Each test is driven by a table, so a new case is one more row, and the text
 * streamed after each check names the row that failed.
 */
#include "settings/settingvalues.h"

#include <gtest/gtest.h>

namespace {

// Decimal text takes a sign, and "$" or "0x" in either case marks hex, which may wrap. "$12C" is
// 1*256+2*16+12 = 300, while "$FFFFFFFF" fills 32 bits and reads as -1. Text past 32 bits, with
// trailing letters, a decimal point or an empty digit part yields the fallback, but leading spaces
// are allowed.
TEST(ReadIntegerText, DecimalHexAndEverythingElseFallsBack) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"300", 300},
        {"-5", -5},
        {"+7", 7},
        {"$12C", 300},
        {"0x12C", 300},
        {"0X1f", 31},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"0x", 0},
        {"$", 0},
        {"0", 0},
        {"abc", 0},
        {"12abc", 0},
        {"", 0},
        {"1.5", 0},
        {"x1F", 0},
        {"$1FFFFFFFF", 0},
        {"  42", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readIntegerText(c.text, 0), c.value) << '"' << c.text << '"';
    // The second argument is what unreadable text returns, so the fallback need not be zero.
    EXPECT_EQ(readIntegerText("junk", 17), 17);
}

// toInteger throws rather than falling back, and its message quotes the text exactly.
TEST(ToInteger, NamesTheTextItCouldNotRead) {
    EXPECT_EQ(toInteger("$00A36644"), 10708548);
    try {
        toInteger("purple-ish");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'purple-ish' is not a valid integer value");
    }
}

// Each written colour is checked both ways: colours with a name come out as that name, the rest as
// "$" with eight upper-case hex digits, and both forms read back to the same value.
TEST(ColorText, BothWays) {
    const struct {
        std::uint32_t color;
        const char* text;
    } written[] = {
        {10708548, "$00A36644"},
        {0xFFFFFF, "clWhite"},
        {0x0000FF, "clRed"},
        {0x00FF00, "clLime"},
        {kButtonFaceColor, "clBtnFace"},
        {0xFF00001E, "clMenuBar"},
        {kDefaultColor, "clDefault"},
        {kNoColor, "clNone"},
        {0xF0CAA6, "clSkyBlue"},
        {0x123456, "$00123456"},
        {0xFF000019, "$FF000019"},
        {0x000000, "clBlack"},
    };
    for (const auto& c : written) {
        EXPECT_EQ(colorToString(c.color), c.text);
        EXPECT_EQ(stringToColor(c.text), c.color) << c.text;
    }
    // Reading is looser than writing: names in any case, plain decimal and "0x" are accepted, and
    // "-1" wraps to all 32 bits set.
    const struct {
        const char* text;
        std::uint32_t color;
    } read[] = {
        {"clbtnface", kButtonFaceColor}, {"CLWHITE", 0xFFFFFF},  {"$0000FF00", 0x00FF00},
        {"0x00FF00", 0x00FF00},          {"16777215", 0xFFFFFF}, {"-1", 0xFFFFFFFF},
    };
    for (const auto& c : read)
        EXPECT_EQ(stringToColor(c.text), c.color) << c.text;
    EXPECT_THROW(stringToColor("purple-ish"), ConversionError);
    EXPECT_THROW(stringToColor("cl White"), ConversionError);
}

// Codes 1, 2 and 4 stand for bold, underline and italic, and they add up. The table also pins
// codes outside 0 to 7: 8 reads as italic alone and -1 as bold alone. Strike-out has no code, so
// on its own it writes 0.
TEST(FontStyle, CodesBothWays) {
    const struct {
        int code;
        FontStyles styles;
    } decoded[] = {
        {0, {}},
        {1, {.bold = true}},
        {2, {.underline = true}},
        {3, {.bold = true, .underline = true}},
        {4, {.italic = true}},
        {5, {.bold = true, .italic = true}},
        {6, {.italic = true, .underline = true}},
        {7, {.bold = true, .italic = true, .underline = true}},
        {8, {.italic = true}},
        {9, {.bold = true, .italic = true}},
        {-1, {.bold = true}},
        {-2, {}},
    };
    for (const auto& c : decoded)
        EXPECT_EQ(decodeFontStyle(c.code), c.styles) << c.code;
    EXPECT_EQ(fontStyleCode({.bold = true, .italic = true, .underline = true}), 7);
    EXPECT_EQ(fontStyleCode({.underline = true}), 2);
    EXPECT_EQ(fontStyleCode({.italic = true}), 4);
    EXPECT_EQ(fontStyleCode({.strikeOut = true}), 0);
}

TEST(Transparency, StepsAndThePositionsThatWroteThem) {
    // One stored value for each slider position, from 255 at position 0 down to 51 at the last.
    const int steps[] = {255, 230, 204, 178, 153, 128, 102, 76, 51};
    for (int position = 0; position < kTransparencyPositions; ++position) {
        EXPECT_EQ(transparencyStep(position), steps[position]);
        EXPECT_EQ(transparencyPosition(steps[position]), position);
    }
    // Values edited by hand read as the position of the nearest step, and values past either end
    // clamp to it: 140 is 12 from 128 and 13 from 153, so it gives position 5.
    const struct {
        int stored, position;
    } handEdited[] = {{200, 2}, {5, 8}, {1, 8}, {300, 0}, {254, 0}, {140, 5}};
    for (const auto& c : handEdited)
        EXPECT_EQ(transparencyPosition(c.stored), c.position) << c.stored;
}

} // namespace
