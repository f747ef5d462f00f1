/*
 * Tests building a binary version block from a text description with parseDescription and build,
 * then reading it back with query: a truncated block must make the query fail, description errors
 * must name the offending line, and a name holding an overlong backslash must still be found.
 */
#include "base/versionblock.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(VersionBlock, MalformedBlocksFailTheQueryInsteadOfReadingPastTheEnd) {
    const auto good = versionblock::build(
        versionblock::parseDescription("[Fixed]\nFileVersion=1.0.0.0\n[Translation]\n0409 04E4\n"
                                       "[StringFileInfo 040904E4]\nCompanyName=Co\n"));
    // The path is written in lower case against "CompanyName" in the description, so the query
    // matches names regardless of case.
    ASSERT_TRUE(versionblock::query(good, "\\StringFileInfo\\040904e4\\companyname"));
    // Cuts at 0, 7, 14 and so on up to the block's size; every shortened copy must fail the query
    // rather than read past its end.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        const std::vector<std::uint8_t> truncated(good.begin(),
                                                  good.begin() + static_cast<long>(cut));
        EXPECT_FALSE(versionblock::query(truncated, "\\StringFileInfo\\040904e4\\CompanyName"))
            << "cut at " << cut;
    }
}

TEST(VersionBlock, DescriptionErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Fixed]\nFileVersion=2.0\n", "line 2: version must read a.b.c.d"},
        {"[Fixed]\nFileVersion=2.0.0.70000\n", "line 2: version must read a.b.c.d"},
        {"[Translation]\n0409\n", "line 2: translation must read"},
        {"[Bogus]\n", "line 1: unknown section"},
        {"CompanyName=x\n", "line 1: value outside a section"},
        {"[StringFileInfo 040904E4]\nno equals sign\n", "line 2: expected Name=Value"},
        // Strings a query could never find in the block.
        {"[StringFileInfo 040904E4]\nA\\B=x\n", "line 2: a name must not be empty"},
        {"[StringFileInfo 040904E4]\n=x\n", "line 2: a name must not be empty"},
        {"[StringFileInfo 04\\09]\n", "line 1: a string table's key must not be empty"},
        {"[StringFileInfo 040904E4]\nA=1\n[StringFileInfo 040904e4]\nB=2\n",
         "line 3: a second string table of the same key"},
        {"[StringFileInfo 04\xA8]\nA=1\n[StringFileInfo 04\xA9]\nB=2\n",
         "line 3: a second string table of the same key"},
    };
    // The explicit length 38 keeps the embedded NUL and what follows it; built from a C string,
    // the text would end at the NUL.
    const std::string nulInName("[StringFileInfo 040904E4]\nCo\0mments=x\n", 38);
    EXPECT_THROW(versionblock::parseDescription(nulInName), std::invalid_argument);
    for (const auto& c : cases) {
        try {
            versionblock::parseDescription(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            // rfind with position 0 checks only that the message starts with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// The version record's fuzzer found a name that held an overlong "\": it could be stored
// but never found again.
TEST(VersionBlock, ANameWithAnOverlongBackslashReadsBack) {
    // The overlong bytes are kept as they are in the name; a query with the same bytes must find
    // it.
    const auto description = versionblock::parseDescription("[StringFileInfo 040904E4]\nA\xC1\x9C"
                                                            "B=x\n");
    const auto block = versionblock::build(description);
    EXPECT_TRUE(versionblock::query(block, "\\StringFileInfo\\040904E4\\A\xC1\x9C"
                                           "B"));
}

} // namespace
