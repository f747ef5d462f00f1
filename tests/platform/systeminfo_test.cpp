/*
 * Checks the Linux system facts the program reports: an OS description built from os-release text,
 * the kernel release and the machine name, a locale code taken from a locale name or from the
 * locale variables, and a machine GUID derived from a machine-id file and a key. The systemfacts
 * functions get literal inputs case by case, so their rules are pinned without touching the host.
 * Only the last test reads the real platform::systemInfo() and /etc/machine-id, and it checks
 * shapes rather than fixed values.
 */
#include "platform/linux/systemfacts.h"
#include "platform/systeminfo.h"
#include "servicerunner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

// PRETTY_NAME wins over NAME, the last PRETTY_NAME over earlier ones, commented lines are skipped
// and quotes and backslash escapes are undone. The kernel's first two numbers give the Version and
// the third the Build, which is 0 when absent ("4.19"). x86_64 and aarch64 count as 64-bit, while
// i686, armv7l and an empty machine count as 32-bit. With no usable name the text falls back to
// "Linux".
TEST(OSDescription, FollowsTheDesktopProgramsFormat) {
    struct Case {
        const char* osRelease;
        const char* kernel;
        const char* machine;
        const char* description;
    };
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         "6.1.0-18-amd64", "x86_64",
         "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)"},
        {"NAME='Fedora Linux'\n# PRETTY_NAME=\"commented out\"\n", "6.8.5-301.fc40.aarch64",
         "aarch64", "Fedora Linux (Version 6.8, Build 5, 64-bit Edition)"},
        {"PRETTY_NAME=Alpine\\ Linux\nPRETTY_NAME=\"Say \\\"hi\\\"\"\n", "5.15.153.1-microsoft",
         "i686", "Say \"hi\" (Version 5.15, Build 153, 32-bit Edition)"},
        {"", "4.19", "armv7l", "Linux (Version 4.19, Build 0, 32-bit Edition)"},
        {"garbage without equals\n", "", "", "Linux (Version 0.0, Build 0, 32-bit Edition)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemfacts::osDescription(c.osRelease, c.kernel, c.machine), c.description);
}

// A code is the language and the country joined by a hyphen. The encoding after the dot, the
// modifier after @ and a script part such as Latn are dropped, numeric regions such as 419 are
// kept, and iw and no become he and nb. C, POSIX, a bare language, an unknown code, a trailing
// underscore or too many parts all give "xx".
TEST(LocaleCode, IsLanguageAndCountryOrXx) {
    struct Case {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE"},
        {"en_US", "en-US"},
        {"pt_BR.utf8@euro", "pt-BR"},
        {"tr_TR.UTF-8", "tr-TR"},
        {"C", "xx"},
        {"POSIX", "xx"},
        {"C.UTF-8", "xx"},
        {"", "xx"},
        {"zz_QQ", "xx"},
        {"nonsense!", "xx"},
        {"sr_RS@latin", "sr-RS"},
        {"sr_Latn_RS", "sr-RS"},
        {"en-GB", "en-GB"},
        {"es_419.UTF-8", "es-419"},
        {"fil_PH", "fil-PH"},
        {"iw_IL.UTF-8", "he-IL"},
        {"no_NO", "nb-NO"},
        {"de", "xx"},
        {"en_QQ", "xx"},
        {"de_DE_DE_DE", "xx"},
        {"de_", "xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemfacts::localeCodeForName(c.locale), c.code) << c.locale;
}

// LC_ALL, then LC_MESSAGES, then LANG supplies the name, and an empty value counts as unset. The
// chosen name keeps its encoding, but a winning LANGUAGE entry comes back bare, as de_AT from
// "de_AT:de".
TEST(LocaleCode, ComesFromTheEnvironmentAsTheMessagesLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* name;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "", "de_DE.UTF-8"},
        {"", "fr_FR.UTF-8", "it_IT.UTF-8", "", "fr_FR.UTF-8"},
        {"", "", "it_IT.UTF-8", "", "it_IT.UTF-8"},
        {"", "", "", "", ""},
        // LANGUAGE's first entry wins when it names another country or language...
        {"", "", "de_DE.UTF-8", "de_AT:de", "de_AT"},
        {"", "", "en_US.UTF-8", "pt_BR:en", "pt_BR"},
        // ...but not when it says less, nor over C and POSIX.
        {"", "", "de_DE.UTF-8", "de:en", "de_DE.UTF-8"},
        {"", "", "de_DE.UTF-8", "fr", "de_DE.UTF-8"},
        {"C", "", "", "fr_FR", "C"},
        {"", "", "POSIX", "fr_FR", "POSIX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemfacts::userLocaleName(c.lcAll, c.lcMessages, c.lang, c.language), c.name)
            << c.lcAll << "|" << c.lcMessages << "|" << c.lang << "|" << c.language;
}

// A 32-hex-digit key; the "short" case below shows that a key of another form is refused.
constexpr char kKey[] = "d555a4210e2209655eb9adc0c771c655";

// Each call rewrites the same machine-id file and returns its path, so within a test every call
// replaces what the previous one wrote.
std::string writeFile(const servicerunner::TempDir& dir, const std::string& text) {
    const std::string path = dir.path() + "/machine-id";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(MachineGuid, IsAnApplicationSpecificHashNeverTheRawId) {
    servicerunner::TempDir dir;
    const std::string id = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    const std::string file = writeFile(dir, id + "\n");
    const std::string guid = systemfacts::machineGuidFromFile(file, kKey);
    // What systemd-id128 machine-id --app-specific=<key> -u gives for the same machine id.
    EXPECT_EQ(guid, "3c012965-bbd3-4ca6-9ebd-2b18cfe6390e");
    // The same id under another key gives another GUID, and upper-case hex in the key is accepted.
    EXPECT_EQ(systemfacts::machineGuidFromFile(file, "00112233445566778899AABBCCDDEEFF"),
              "006ece31-7ed4-4a31-8d21-5c418b3f1de4");
    EXPECT_EQ(guid.find("3d1219c7"), std::string::npos);
}

TEST(MachineGuid, IsEmptyWithoutAnIdAndAFailureForAnythingElse) {
    servicerunner::TempDir dir;
    // A missing file, the "uninitialized" marker and an empty file all mean no id yet, so they
    // give an empty GUID rather than an error.
    EXPECT_EQ(systemfacts::machineGuidFromFile(dir.path() + "/absent", kKey), "");
    EXPECT_EQ(systemfacts::machineGuidFromFile(writeFile(dir, "uninitialized\n"), kKey), "");
    EXPECT_EQ(systemfacts::machineGuidFromFile(writeFile(dir, ""), kKey), "");
    // Content that is not a 32-hex-digit id throws runtime_error, and so do 33 digits.
    EXPECT_THROW(systemfacts::machineGuidFromFile(writeFile(dir, "not a machine id\n"), kKey),
                 std::runtime_error);
    EXPECT_THROW(systemfacts::machineGuidFromFile(writeFile(dir, std::string(33, 'a')), kKey),
                 std::runtime_error);
    // A folder opens but cannot be read.
    EXPECT_THROW(systemfacts::machineGuidFromFile(dir.path(), kKey), std::runtime_error);
    // The id here is well-formed, so only the key can cause the invalid_argument.
    EXPECT_THROW(systemfacts::machineGuidFromFile(writeFile(dir, std::string(32, 'a')), "short"),
                 std::invalid_argument);
}

// Runs under LC_ALL=de_DE.UTF-8 (see CMakeLists.txt).
TEST(SystemInfo, DescribesThisMachine) {
    const platform::SystemInfo& info = platform::systemInfo();
    EXPECT_EQ(info.localeCode(), "de-DE");
    EXPECT_TRUE(
        std::regex_match(info.osDescription(),
                         std::regex(R"(.+ \(Version \d+\.\d+, Build \d+, (32|64)-bit Edition\))")))
        << info.osDescription();

    // Only the first whitespace-separated word is read. A missing or malformed file leaves a
    // length other than 32, and then the GUID must be empty.
    std::ifstream in("/etc/machine-id");
    std::string raw;
    in >> raw;
    const std::string guid = info.machineGuid();
    if (raw.size() != 32) {
        EXPECT_EQ(guid, "");
        return;
    }
    // Lower-case 8-4-4-4-12 hex, with version nibble 4 and a variant nibble of 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        guid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << guid;
    // Without its hyphens the GUID has the raw id's length, so this comparison catches an id that
    // was only reformatted.
    std::string unformatted = guid;
    std::erase(unformatted, '-');
    EXPECT_NE(unformatted, raw);
}

} // namespace
