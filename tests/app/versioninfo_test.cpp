/*
 * Tests reading a file's version record through readVersionData into a VersionData, using the
 * platform's version resource: every string field of a real record, a name lookup that ignores
 * letter case, fields left alone when a value is missing, and only the first translation being
 * read. The parametrized suite checks that each failure raises platform::SystemError with the
 * system's own code and writes no field. fileVersionMS and versionText together turn the fixed
 * version into "major.minor" text.
 */
#include "app/versioninfo.h"
#include "platform/systemerror.h"
#include "platform/versionresource.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

const platform::VersionResource& files() {
    return platform::versionResource();
}

// Fills a freshly made VersionData, so a value the record lacks leaves that field as the default
// constructor made it.
VersionData read(const char* file) {
    VersionData data;
    readVersionData(file, data, files());
    return data;
}

TEST(VersionInfo, TheExecutableCarriesItsOwnRecord) {
    const VersionData data = read(VOLUMETTA_EXE);
    EXPECT_EQ(data.companyName, "OMBRANE");
    EXPECT_EQ(data.fileDescription, "Volumetta");
    EXPECT_EQ(data.fileVersion, "2.0.0.0");
    EXPECT_EQ(data.internalName, "Volumetta");
    EXPECT_EQ(data.legalCopyright, "OMBRANE");
    EXPECT_EQ(data.legalTrademarks, "OMBRANE");
    // Stored as "OriginalFilename"; the lookup ignores letter case.
    EXPECT_EQ(data.originalFileName, "volumetta.exe");
    EXPECT_EQ(data.productName, "Volumetta");
    EXPECT_EQ(data.productVersion, "2.0.0.0");
    EXPECT_EQ(data.comments, "OMBRANE");
    EXPECT_EQ(data.privateBuild, "");
    EXPECT_EQ(data.specialBuild, "");
    EXPECT_EQ(versionText(fileVersionMS(VOLUMETTA_EXE, files())), "2.0");
}

TEST(VersionInfo, UpperCaseTableKeyIsFoundThroughTheLowerCaseTranslation) {
    const VersionData data = read(FIXTURE_UPPERCASE_KEY);
    EXPECT_EQ(data.companyName, "Fixture Co");
    EXPECT_EQ(data.fileDescription, "Fixture description");
    EXPECT_EQ(data.fileVersion, "3.1.0.0");
    EXPECT_EQ(data.internalName, "fixture");
    EXPECT_EQ(data.legalCopyright, "(c) Fixture");
    EXPECT_EQ(data.legalTrademarks, "FixtureMark");
    EXPECT_EQ(data.originalFileName, "fixture.exe");
    EXPECT_EQ(data.productName, "Fixture Product");
    EXPECT_EQ(data.productVersion, "3.1.0.0");
    // The comment holds characters beyond ASCII and must come back as exactly the UTF-8 bytes of
    // the literal.
    EXPECT_EQ(data.comments, "Größe ÅÄÖ ✓");
    EXPECT_EQ(data.privateBuild, "private");
    EXPECT_EQ(data.specialBuild, "special");
}

// readVersionData writes only the fields whose value it finds, so the preset "kept" survives.
TEST(VersionInfo, MissingValueLeavesItsFieldAsItWas) {
    VersionData data;
    data.legalTrademarks = "kept";
    readVersionData(FIXTURE_NO_TRADEMARKS, data, files());
    EXPECT_EQ(data.legalTrademarks, "kept");
    EXPECT_EQ(data.companyName, "NoMark Co");
    EXPECT_EQ(data.originalFileName, "o.exe");
    EXPECT_EQ(data.specialBuild, "s");
    // Only the first two numbers make the version text.
    EXPECT_EQ(versionText(fileVersionMS(FIXTURE_NO_TRADEMARKS, files())), "2.0");
}

TEST(VersionInfo, OnlyTheFirstTranslationIsRead) {
    const VersionData data = read(FIXTURE_TWO_TRANSLATIONS);
    EXPECT_EQ(data.companyName, "Deutsche GmbH");
    EXPECT_EQ(data.productName, "Deutsches Produkt");
    // The first translation's table gives no Comments value, so the field keeps its default.
    EXPECT_EQ(data.comments, "");
    EXPECT_EQ(versionText(fileVersionMS(FIXTURE_TWO_TRANSLATIONS, files())), "1.2");
}

// One failing case: a name that becomes the test's suffix, the file to read and the system error
// code expected.
struct Failing {
    const char* name;
    const char* file;
    int code;
};

class VersionInfoFailure : public ::testing::TestWithParam<Failing> {};

// The message must begin with the code line and carry the system's own text after its first
// newline; the data must be left untouched.
TEST_P(VersionInfoFailure, RaisesTheOsErrorAndWritesNothing) {
    VersionData data;
    data.companyName = "untouched";
    try {
        readVersionData(GetParam().file, data, files());
        FAIL() << "no error raised";
    } catch (const platform::SystemError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("System Error.  Code: " + std::to_string(GetParam().code) + ".\n", 0),
                  0u)
            << text;
        EXPECT_GT(text.size(), text.find('\n') + 1) << "the system's text is missing";
    }
    EXPECT_EQ(data.companyName, "untouched");
    EXPECT_EQ(data.productName, "");
}

TEST(VersionInfo, UnreadableFixedVersionGivesTheAllOnesText) {
    // An unreadable file gives all ones rather than raising an error.
    EXPECT_EQ(fileVersionMS("/nonexistent/volumetta", files()), 0xFFFFFFFFu);
    EXPECT_EQ(versionText(0xFFFFFFFF), "65535.65535");
}

// The lambda names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionInfoFailure,
    // Each system's own codes, which the build names (VERSION_ERROR_*).
    ::testing::Values(Failing{"module_without_record", FIXTURE_NONE, VERSION_ERROR_NO_RECORD},
                      Failing{"not_an_executable", FIXTURE_TEXT, VERSION_ERROR_NOT_EXECUTABLE},
                      Failing{"missing_file", "/nonexistent/volumetta", VERSION_ERROR_NO_FILE},
                      Failing{"no_translation", FIXTURE_NO_TRANSLATION,
                              VERSION_ERROR_NO_TRANSLATION}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
