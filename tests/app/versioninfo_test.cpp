#include "app/versionblock.h"
#include "app/versioninfo.h"
#include "platform/oserror.h"
#include "platform/versionresource.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

const platform::VersionResource& files() {
    return platform::versionResource();
}

TEXEVersionData read(const char* file) {
    TEXEVersionData data;
    GetEXEVersionData(file, data, files());
    return data;
}

TEST(VersionInfo, TheExecutableCarriesItsOwnRecord) {
    const TEXEVersionData data = read(VOLUMETTA_EXE);
    EXPECT_EQ(data.CompanyName, "OMBRANE");
    EXPECT_EQ(data.FileDescription, "Volumetta");
    EXPECT_EQ(data.FileVersion, "2.0.0.0");
    EXPECT_EQ(data.InternalName, "Volumetta");
    EXPECT_EQ(data.LegalCopyright, "OMBRANE");
    EXPECT_EQ(data.LegalTrademarks, "OMBRANE");
    // Stored as "OriginalFilename"; the lookup ignores letter case.
    EXPECT_EQ(data.OriginalFileName, "volumetta.exe");
    EXPECT_EQ(data.ProductName, "Volumetta");
    EXPECT_EQ(data.ProductVersion, "2.0.0.0");
    EXPECT_EQ(data.Comments, "OMBRANE");
    EXPECT_EQ(data.PrivateBuild, "");
    EXPECT_EQ(data.SpecialBuild, "");
    EXPECT_EQ(VersionText(FileVersionMS(VOLUMETTA_EXE, files())), "2.0");
}

TEST(VersionInfo, UpperCaseTableKeyIsFoundThroughTheLowerCaseTranslation) {
    const TEXEVersionData data = read(FIXTURE_UPPERCASE_KEY);
    EXPECT_EQ(data.CompanyName, "Fixture Co");
    EXPECT_EQ(data.FileDescription, "Fixture description");
    EXPECT_EQ(data.FileVersion, "3.1.0.0");
    EXPECT_EQ(data.InternalName, "fixture");
    EXPECT_EQ(data.LegalCopyright, "(c) Fixture");
    EXPECT_EQ(data.LegalTrademarks, "FixtureMark");
    EXPECT_EQ(data.OriginalFileName, "fixture.exe");
    EXPECT_EQ(data.ProductName, "Fixture Product");
    EXPECT_EQ(data.ProductVersion, "3.1.0.0");
    EXPECT_EQ(data.Comments, "Größe ÅÄÖ ✓");
    EXPECT_EQ(data.PrivateBuild, "private");
    EXPECT_EQ(data.SpecialBuild, "special");
}

TEST(VersionInfo, MissingValueLeavesItsFieldAsItWas) {
    TEXEVersionData data;
    data.LegalTrademarks = "kept";
    GetEXEVersionData(FIXTURE_NO_TRADEMARKS, data, files());
    EXPECT_EQ(data.LegalTrademarks, "kept");
    EXPECT_EQ(data.CompanyName, "NoMark Co");
    EXPECT_EQ(data.OriginalFileName, "o.exe");
    EXPECT_EQ(data.SpecialBuild, "s");
    // Only the first two numbers make the version text.
    EXPECT_EQ(VersionText(FileVersionMS(FIXTURE_NO_TRADEMARKS, files())), "2.0");
}

TEST(VersionInfo, OnlyTheFirstTranslationIsRead) {
    const TEXEVersionData data = read(FIXTURE_TWO_TRANSLATIONS);
    EXPECT_EQ(data.CompanyName, "Deutsche GmbH");
    EXPECT_EQ(data.ProductName, "Deutsches Produkt");
    EXPECT_EQ(data.Comments, "");
    EXPECT_EQ(VersionText(FileVersionMS(FIXTURE_TWO_TRANSLATIONS, files())), "1.2");
}

struct Failing {
    const char* name;
    const char* file;
    int code;
};

class VersionInfoFailure : public ::testing::TestWithParam<Failing> {};

TEST_P(VersionInfoFailure, RaisesTheOsErrorAndWritesNothing) {
    TEXEVersionData data;
    data.CompanyName = "untouched";
    try {
        GetEXEVersionData(GetParam().file, data, files());
        FAIL() << "no error raised";
    } catch (const platform::OSError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("System Error.  Code: " + std::to_string(GetParam().code) + ".\n", 0),
                  0u)
            << text;
        EXPECT_GT(text.size(), text.find('\n') + 1) << "the system's text is missing";
    }
    EXPECT_EQ(data.CompanyName, "untouched");
    EXPECT_EQ(data.ProductName, "");
}

TEST(VersionInfo, UnreadableFixedVersionGivesTheAllOnesText) {
    EXPECT_EQ(FileVersionMS("/nonexistent/volumetta", files()), 0xFFFFFFFFu);
    EXPECT_EQ(VersionText(0xFFFFFFFF), "65535.65535");
}

INSTANTIATE_TEST_SUITE_P(
    Files, VersionInfoFailure,
    // Each system's own codes, which the build names (VERSION_ERROR_*).
    ::testing::Values(Failing{"module_without_record", FIXTURE_NONE, VERSION_ERROR_NO_RECORD},
                      Failing{"not_an_executable", FIXTURE_TEXT, VERSION_ERROR_NOT_EXECUTABLE},
                      Failing{"missing_file", "/nonexistent/volumetta", VERSION_ERROR_NO_FILE},
                      Failing{"no_translation", FIXTURE_NO_TRANSLATION,
                              VERSION_ERROR_NO_TRANSLATION}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(VersionBlock, MalformedBlocksFailTheQueryInsteadOfReadingPastTheEnd) {
    const auto good = versionblock::build(
        versionblock::parseDescription("[Fixed]\nFileVersion=1.0.0.0\n[Translation]\n0409 04E4\n"
                                       "[StringFileInfo 040904E4]\nCompanyName=Co\n"));
    ASSERT_TRUE(versionblock::query(good, "\\StringFileInfo\\040904e4\\companyname"));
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
    };
    for (const auto& c : cases) {
        try {
            versionblock::parseDescription(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

} // namespace
