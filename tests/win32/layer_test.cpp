// The Windows platform layer against the system's own calls (Wine's, in our runs).
#include "drives/drivefacts.h"
#include "platform/autostart.h"
#include "platform/filesystem.h"
#include "platform/instancemarker.h"
#include "platform/locale.h"
#include "platform/profilestore.h"
#include "platform/statestore.h"
#include "platform/systemerror.h"
#include "platform/systeminfo.h"
#include "platform/volumes.h"
#include "platform/win32/drives.h"
#include "settings/settingsfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CRLF line ends as they are in the file, which the profile tests compare byte
// for byte.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes "\r\n" as given; text mode on Windows would turn each "\n" into "\r\n",
// making "\r\r\n".
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Produces UTF-16 little-endian with the byte order mark FF FE first, then each code unit as its
// low byte followed by its high byte.
std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
    return bytes;
}

struct TempFolder : public ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("volumetta-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = (dir / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string file;
};

// --- profile files -----------------------------------------------------------------------

using ProfileFile = TempFolder;

// Section and key names match regardless of case and surrounding spaces, so "[ Settings ]" and "
// left  " are found. Values are trimmed ("  42  " gives "42"), but quotes are removed with the
// spaces inside them kept. The first Left in a section wins. Only the first matching section is
// read, so the later [settings] gives Top as absent, while an empty value gives "" rather than the
// default.
TEST_F(ProfileFile, ReadingFollowsTheProfileRules) {
    writeBytes(file, "; a comment\r\n[Other]\r\nLeft=1\r\n[ Settings ]\r\n  left  =  42  \r\n"
                     "Left=second\r\nQuoted=\"  spaced  \"\r\nEmpty=\r\n"
                     "[settings]\r\nTop=ignored, the first section wins\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Settings", "Left", "42"},      {"SETTINGS", "LEFT", "42"},
        {"Other", "left", "1"},          {"Settings", "Quoted", "  spaced  "},
        {"Settings", "Empty", ""},       {"Settings", "Top", "<absent>"},
        {"Missing", "Left", "<absent>"},
    };
    const platform::ProfileStore& store = platform::profileStore();
    for (const auto& c : cases)
        EXPECT_EQ(store.readString(file, c.section, c.key, "<absent>"), c.value)
            << c.section << "/" << c.key;
}

// A value of 3000 characters comes back as 2047.
TEST_F(ProfileFile, LongValuesAreCutAt2047Characters) {
    writeBytes(file, "[S]\r\nK=" + std::string(3000, 'a') + "\r\n");
    EXPECT_EQ(platform::profileStore().readString(file, "S", "K", "").size(), 2047u);
}

// The lowercase "left=1" is replaced through "SETTINGS"/"Left", so only "=9" is checked and the
// key's stored spelling is left open. A new key is appended at the end of its own section, before
// [Other], and the comment line survives.
TEST_F(ProfileFile, AWriteReplacesOneKeyAndLeavesTheRestAlone) {
    writeBytes(file, "; keep me\r\n[Settings]\r\nleft=1\r\nTop=2\r\n[Other]\r\nLeft=3\r\n");
    const platform::ProfileStore& store = platform::profileStore();
    ASSERT_TRUE(store.writeString(file, "SETTINGS", "Left", "9"));
    ASSERT_TRUE(store.writeString(file, "Settings", "Width", "300"));
    const std::string text = readBytes(file);
    EXPECT_NE(text.find("; keep me\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("=9\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Top=2\r\nWidth=300\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Other]\r\nLeft=3"), std::string::npos) << text;
    EXPECT_EQ(store.readString(file, "Other", "Left", ""), "3");
}

// The UTF-8 value is stored as one code-page byte and read back as UTF-8 again. rfind with
// position 0 tests that the file starts with "[Settings]".
TEST_F(ProfileFile, ANewFileIsWrittenInTheAnsiCodePage) {
    ASSERT_TRUE(platform::profileStore().writeString(file, "Settings", "Fontname", "Caf\xc3\xa9"));
    const std::string bytes = readBytes(file);
    // No byte-order mark, and é as the one byte of the ANSI code page (1252 under Wine's
    // default locale).
    EXPECT_EQ(bytes.rfind("[Settings]", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("Fontname=Caf\xe9"), std::string::npos) << bytes;
    EXPECT_EQ(platform::profileStore().readString(file, "Settings", "Fontname", ""), "Caf\xc3\xa9");
}

// Reading a UTF-16 file gives UTF-8. After a write, the original bytes are still the file's start
// and the new line is UTF-16 too. substr(2) drops the byte order mark from the text searched for.
TEST_F(ProfileFile, AUtf16FileStaysUtf16) {
    const std::u16string original = u"; Grüße\r\n[Settings]\r\nFontname=Noto Sans 日本\r\n";
    writeBytes(file, utf16le(original));
    const platform::ProfileStore& store = platform::profileStore();
    EXPECT_EQ(store.readString(file, "Settings", "Fontname", ""), "Noto Sans 日本");
    ASSERT_TRUE(store.writeString(file, "Settings", "Left", "-12"));
    const std::string bytes = readBytes(file);
    EXPECT_EQ(bytes.rfind(utf16le(original), 0), 0u) << "the original text was changed";
    EXPECT_NE(bytes.find(utf16le(u"Left=-12").substr(2)), std::string::npos);
    EXPECT_EQ(store.readString(file, "Settings", "Left", ""), "-12");
}

// SettingsFile turns a failed store write into SettingsWriteError with "Unable to write to " plus
// the path. The missing folder "no" is not created, so dir stays empty.
TEST_F(ProfileFile, AFailedWriteRaisesUnableToWriteWithThePath) {
    const std::string missing = (dir / "no" / "settings.ini").string();
    SettingsFile settings(missing, platform::profileStore());
    try {
        settings.writeInteger("Settings", "Left", 5);
        FAIL() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + missing);
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

// --- the update check's state in the registry ------------------------------------------

TEST(StateStore, KeepsTextValuesInTheSettingsSubkeyOfTheProgramsOwnKey) {
    // The company name carries the process id so each run has a key of its own under HKCU.
    // location joins Software, company and program; with an empty company it gives "" (checked at
    // the end).
    const platform::StateStore& store = platform::stateStore();
    const std::string company = "VolumettaTest" + std::to_string(GetCurrentProcessId());
    const std::string key = store.location(platform::fileSystem(), company, "Volumetta");
    ASSERT_EQ(key, "Software\\" + company + "\\Volumetta");
    EXPECT_EQ(store.readString(key, "Settings", "HowMany", "none"), "none");
    ASSERT_TRUE(store.writeString(key, "Settings", "HowMany", "3"));
    ASSERT_TRUE(store.writeString(key, "Settings", "LastUpdateCheck", "01.06.2024"));
    // The lowercase section and key still find the values.
    EXPECT_EQ(store.readString(key, "settings", "howmany", ""), "3");

    // As another program (or regedit) sees it: REG_SZ values under HKCU.
    wchar_t value[64] = L"";
    // The size is in bytes, as RegGetValueW expects, not in characters.
    DWORD size = sizeof value;
    DWORD type = 0;
    const std::wstring subkey =
        L"Software\\" + std::wstring(company.begin(), company.end()) + L"\\Volumetta\\Settings";
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), L"HowMany", RRF_RT_ANY, &type, value,
                           &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(value), L"3");

    // A value of another type reads as absent, as a failed registry read gives the default.
    const DWORD number = 7;
    RegSetKeyValueW(HKEY_CURRENT_USER, subkey.c_str(), L"ShowUpdate", REG_DWORD, &number,
                    sizeof number);
    EXPECT_EQ(store.readString(key, "Settings", "ShowUpdate", "1"), "1");

    // SettingsFile also works over the state store, with the key path standing as the file name,
    // and readInteger parses the stored "3".
    SettingsFile state(key, store);
    EXPECT_EQ(state.readInteger("Settings", "HowMany", 0), 3);
    // Deletes the whole company key so later runs start without it.
    RegDeleteTreeW(HKEY_CURRENT_USER,
                   (L"Software\\" + std::wstring(company.begin(), company.end())).c_str());
    EXPECT_EQ(store.location(platform::fileSystem(), "", "Volumetta"), "");
}

// disable first gives a known start. enable stores the path wrapped in double quotes as the value
// "Volumetta" of HKCU's Run key, and enabled() follows it.
TEST(Autostart, AQuotedValueInThePerUserRunKey) {
    const platform::Autostart& autostart = platform::autostart();
    autostart.disable();
    EXPECT_FALSE(autostart.enabled());
    autostart.enable("C:\\Program Files\\Volumetta\\volumetta.exe");
    EXPECT_TRUE(autostart.enabled());
    wchar_t value[MAX_PATH] = L"";
    DWORD size = sizeof value;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                           L"Volumetta", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), L"\"C:\\Program Files\\Volumetta\\volumetta.exe\"");
    autostart.disable();
    EXPECT_FALSE(autostart.enabled());
    autostart.disable(); // nothing to remove is no error
}

// --- drives ------------------------------------------------------------------------------

TEST(Drives, DriveIndexTakesOneLetterOnly) {
    // One letter of either case gives 1 to 26 (A is 1). Anything else gives 0, including "C:", an
    // empty text, the characters just outside A to Z, digits and two letters.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"A", 1}, {"C", 3}, {"c", 3}, {"z", 26}, {"Z", 26}, {"C:", 0},
                 {"", 0},  {"@", 0}, {"[", 0}, {"1", 0},  {"CC", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(drives::driveIndex(c.text), c.number) << "'" << c.text << "'";
}

TEST(Drives, TheListHoldsDriveRootsInLetterOrder) {
    // Each entry is a root such as "C:\", sorted by letter. The free listDrives over
    // platform::volumes() must give the same list.
    const std::vector<std::string> roots = drives::listDrives();
    ASSERT_FALSE(roots.empty());
    for (const std::string& root : roots) {
        ASSERT_EQ(root.size(), 3u) << root;
        EXPECT_GE(drives::driveIndex(root.substr(0, 1)), 1) << root;
        EXPECT_EQ(root.substr(1), ":\\");
    }
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    EXPECT_NE(std::find(roots.begin(), roots.end(), "C:\\"), roots.end());
    EXPECT_EQ(listDrives(platform::volumes()), roots);
}

TEST(Drives, SizesByDriveNumberWithZeroForTheCurrentDrive) {
    // Drive 3 is C. Its free bytes lie between 0 and its total.
    const std::int64_t total = drives::driveTotalBytes(3);
    const std::int64_t free = drives::driveFreeBytes(3);
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);

    wchar_t current[MAX_PATH] = L"";
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 2u);
    const int number = drives::driveIndex(std::string(1, static_cast<char>(current[0])));
    ASSERT_GT(number, 0);
    // Number 0 means the drive of the current directory, compared here with that drive's own
    // number.
    EXPECT_EQ(drives::driveTotalBytes(0), drives::driveTotalBytes(number));

    // A letter with no drive behind it.
    for (int n = 26; n >= 1; --n) {
        if (GetLogicalDrives() & (1u << (n - 1)))
            continue;
        EXPECT_EQ(drives::driveTotalBytes(n), -1);
        EXPECT_EQ(drives::driveFreeBytes(n), -1);
        break;
    }
}

TEST(Drives, ReadinessByTheFirstLetterAndTheErrorModesRestored) {
    // Known non-default error modes for the process and the thread. After the drive calls below,
    // both must still read the same, so whatever mode those calls change is restored.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    SetThreadErrorMode(SEM_NOOPENFILEERRORBOX, nullptr);
    // Only the first letter counts, in either case; an empty text is not ready.
    EXPECT_TRUE(drives::driveReady("c"));
    EXPECT_TRUE(drives::driveReady("C:\\"));
    EXPECT_FALSE(drives::driveReady(""));
    EXPECT_NE(drives::driveTotalBytes(3), -1);
    (void)drives::volumeLabelAsStored('C');
    EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_NOGPFAULTERRORBOX));
    EXPECT_EQ(GetThreadErrorMode(), static_cast<DWORD>(SEM_NOOPENFILEERRORBOX));
    // Clears the thread's mode again before the calls through platform::volumes(). driveName gives
    // the letter in upper case followed by a colon.
    SetThreadErrorMode(0, nullptr);
    EXPECT_TRUE(driveReady("C:\\", platform::volumes()));
    EXPECT_EQ(driveName("C:\\", platform::volumes()), "C:");
    EXPECT_EQ(driveName("d:\\", platform::volumes()), "D:");
}

// The run sets up VOLUMETTA_EMPTY_DRIVE as a letter whose device holds no medium (in Wine, a
// drive whose target is missing): listed, not ready, and no dialog (no window may appear;
// a dialog would stop the test until its time-out).
TEST(Drives, AnEmptyDriveIsListedButNotReady) {
    const char* letter = std::getenv("VOLUMETTA_EMPTY_DRIVE");
    // The test is skipped when the variable is missing or empty.
    if (!letter || !*letter)
        GTEST_SKIP() << "VOLUMETTA_EMPTY_DRIVE is not set";
    const std::string root = std::string(1, letter[0]) + ":\\";
    const std::vector<std::string> roots = drives::listDrives();
    EXPECT_NE(std::find(roots.begin(), roots.end(), root), roots.end());
    EXPECT_FALSE(drives::driveReady(letter));
    EXPECT_EQ(drives::driveTotalBytes(drives::driveIndex(std::string(1, letter[0]))), -1);
    EXPECT_EQ(volumeLabel(root, platform::volumes(), platform::locale()), "");
}

// --- the installation's facts ------------------------------------------------------------

struct MachineGuid : public ::testing::Test {
    // SetUp saves the 64-bit view's MachineGuid, and TearDown writes it back as REG_SZ with a size
    // that counts the terminating null, so the tests below may overwrite or delete it.
    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\Cryptography";
    void SetUp() override {
        DWORD size = sizeof saved_;
        hadValue_ = RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"MachineGuid",
                                 RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, saved_,
                                 &size) == ERROR_SUCCESS;
    }
    void TearDown() override {
        if (hadValue_)
            set(KEY_WOW64_64KEY, REG_SZ, saved_, (wcslen(saved_) + 1) * sizeof(wchar_t));
    }
    // Creates the key if needed and writes the value in the given registry view (KEY_WOW64_64KEY
    // or KEY_WOW64_32KEY).
    static void set(REGSAM view, DWORD type, const void* data, std::size_t size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | view,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"MachineGuid", 0, type, static_cast<const BYTE*>(data),
                                 static_cast<DWORD>(size)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Deletes the value from the 64-bit view only. A key that cannot be opened is passed over.
    static void remove() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValueW(key, L"MachineGuid");
            RegCloseKey(key);
        }
    }
    wchar_t saved_[128] = L"";
    bool hadValue_ = false;
};

TEST_F(MachineGuid, TheMachinesOwnIdentifierIsAGuidWithoutBraces) {
    ASSERT_TRUE(hadValue_) << "the prefix has no MachineGuid";
    // Lowercase hex in groups of 8-4-4-4-12, with no braces.
    EXPECT_TRUE(std::regex_match(platform::systemInfo().machineGuid(),
                                 std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}")));
}

TEST_F(MachineGuid, IsReadFromThe64BitViewAndSentAsStored) {
    const wchar_t inNative[] = L"11111111-2222-3333-4444-555555555555";
    const wchar_t inRedirected[] = L"99999999-8888-7777-6666-555555555555";
    set(KEY_WOW64_64KEY, REG_SZ, inNative, sizeof inNative);
    // A 32-bit process without the 64-bit view would read this one.
    set(KEY_WOW64_32KEY, REG_SZ, inRedirected, sizeof inRedirected);
    // The two views hold different values, and the result must be the 64-bit one, text unchanged.
    EXPECT_EQ(platform::systemInfo().machineGuid(), "11111111-2222-3333-4444-555555555555");
}

TEST_F(MachineGuid, AbsentGivesEmptyAndAnotherTypeRaises) {
    // A missing value gives an empty text, while a value of another type throws SystemError.
    remove();
    EXPECT_EQ(platform::systemInfo().machineGuid(), "");
    const DWORD number = 42;
    set(KEY_WOW64_64KEY, REG_DWORD, &number, sizeof number);
    EXPECT_THROW(platform::systemInfo().machineGuid(), platform::SystemError);
}

TEST(SystemInfo, LocaleCodeAndOsDescription) {
    // The run pins the user's locale to German of Germany.
    EXPECT_EQ(platform::systemInfo().localeCode(), "de-DE");
    // The description must name Windows, then the version, build and bitness in parentheses.
    EXPECT_TRUE(std::regex_match(
        platform::systemInfo().osDescription(),
        std::regex(R"(Windows[^(]* \(Version \d+\.\d+, Build \d+, (32|64)-bit Edition\))")))
        << platform::systemInfo().osDescription();
}

TEST(Locale, UpperCaseDecimalSeparatorAndShortDate) {
    const platform::Locale& locale = platform::locale();
    // Letters beyond ASCII, in UTF-8, are upper-cased too.
    EXPECT_EQ(locale.toUpper("Mes donn\xc3\xa9"
                             "es \xce\xb1"),
              "MES DONN\xc3\x89"
              "ES \xce\x91");
    // The German locale gives a comma. longMonthNames is indexed from 0 (index 2 is the third
    // month), and longDayNames starts with Monday.
    EXPECT_EQ(locale.decimalSeparator(), U',');
    const platform::DateFormat date = locale.shortDateFormat();
    // German day, month, year; Wine writes the day and month without leading zeros.
    EXPECT_TRUE(std::regex_match(date.picture, std::regex(R"(d{1,2}\.M{1,2}\.yyyy)")))
        << date.picture;
    EXPECT_EQ(date.longMonthNames[2], "M\xc3\xa4rz");
    EXPECT_EQ(date.longDayNames[0], "Montag");
}

// --- files, folders, the instance marker -------------------------------------------------

using Files = TempFolder;

TEST_F(Files, TheWriteProbeLeavesNothingAndFailsOnAnExistingFile) {
    const platform::FileSystem& files = platform::fileSystem();
    const std::string probe = (dir / "chk.tmp").string();
    // probeCreate makes the file and removes it again, leaving the folder empty. On a file that
    // exists it fails and leaves the content as it was.
    EXPECT_TRUE(files.probeCreate(probe));
    EXPECT_TRUE(fs::is_empty(dir));
    writeBytes(probe, "mine");
    EXPECT_FALSE(files.probeCreate(probe));
    EXPECT_EQ(readBytes(probe), "mine");
}

TEST_F(Files, PathsAndFolders) {
    const platform::FileSystem& files = platform::fileSystem();
    EXPECT_EQ(files.separator(), '\\');
    // folderOf drops the last part and its backslash, but keeps the backslash of a drive root.
    EXPECT_EQ(files.folderOf("C:\\volumetta.exe"), "C:\\");
    EXPECT_EQ(files.folderOf("C:\\Program Files\\Volumetta\\volumetta.exe"),
              "C:\\Program Files\\Volumetta");
    const std::string exe = files.executablePath();
    EXPECT_EQ(exe.substr(exe.size() - 4), ".exe") << exe;
    EXPECT_TRUE(fs::exists(files.userDataFolder())) << files.userDataFolder();
    const std::string made = (dir / "made").string();
    // createFolder fails on a folder that exists, and removeFile fails on a file that is gone.
    EXPECT_TRUE(files.createFolder(made));
    EXPECT_FALSE(files.createFolder(made));
    writeBytes(dir / "gone.ini", "x");
    EXPECT_TRUE(files.removeFile((dir / "gone.ini").string()));
    EXPECT_FALSE(files.removeFile((dir / "gone.ini").string()));
}

TEST(InstanceMarker, IsANamedMutexThatASecondCopyMayAlsoCreate) {
    const std::string name = "VolumettaTest_" + std::to_string(GetCurrentProcessId());
    const std::wstring wideName(name.begin(), name.end());
    {
        // Creating the same name twice succeeds both times.
        const auto first = platform::createInstanceMarker(name);
        const auto second = platform::createInstanceMarker(name);
        const HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, wideName.c_str());
        ASSERT_NE(seen, nullptr);
        // Not owned by its creator: another thread may take it at once.
        DWORD waited = WAIT_FAILED;
        // The wait runs on another thread because a mutex owned by the calling thread can be taken
        // again by that same thread. A wait that succeeds at once from elsewhere shows no thread
        // holds it.
        std::thread([&] {
            waited = WaitForSingleObject(seen, 0);
            if (waited == WAIT_OBJECT_0)
                ReleaseMutex(seen);
        }).join();
        EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0));
        // This handle is closed before the markers go, so the check after the block sees only what
        // the markers kept alive.
        CloseHandle(seen);
    }
    // With both markers destroyed, the name no longer opens.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, wideName.c_str()), nullptr);
}

} // namespace
