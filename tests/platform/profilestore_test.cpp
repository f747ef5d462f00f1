/*
 * Checks the Linux settings-file layer at two levels: the text functions in profiletext that read,
 * edit and transcode INI-style text, and the ProfileStore that applies them to real files. The
 * text tests pass strings straight to get, set, decodeFile and encodeFile. The store tests work in
 * a fresh temporary folder that SetUp makes and TearDown removes. LogLines captures the log so
 * failures can be checked by their wording. twoProcessesWriteAtOnce forks writers to show that
 * concurrent writes lose no key, with the normal lock and with lock functions injected through
 * createProfileStore.
 */
#include "base/log.h"
#include "platform/linux/profilestore.h"
#include "platform/linux/profiletext.h"
#include "platform/profilestore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ProfileText, Reading) {
    // The text mixes CRLF and LF endings, padded names, a repeated key and a second section that
    // differs only in case, so each reader rule has its own line to act on.
    const std::string text = "; a comment\n"
                             "[Other]\nLeft=1\n"
                             "[ Settings ]\r\n"
                             "  left  =  42  \r\n"
                             "Left=second\n"
                             "Quoted=\"  spaced  \"\n"
                             "Single='x'\n"
                             "Half=\"open\n"
                             "Empty=\n"
                             "NoEquals\n"
                             "[settings]\nTop=ignored, the first section wins\n";
    // Each case pins one rule. Section and key names match case-insensitively and are trimmed, as
    // are bare values. The first occurrence of a key wins ("Left=second" is never seen). A matched
    // pair of quotes is stripped, but a lone opening quote stays. "Empty=" gives an empty string,
    // not nullopt. A line without '=' defines no key. A later section that matches an earlier one
    // is ignored.
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Settings", "Left", "42"},
        {"SETTINGS", "LEFT", "42"},
        {"Other", "left", "1"},
        {"Settings", "Quoted", "  spaced  "},
        {"Settings", "Single", "x"},
        {"Settings", "Half", "\"open"},
        {"Settings", "Empty", ""},
        {"Settings", "NoEquals", std::nullopt},
        {"Settings", "Top", std::nullopt},
        {"Missing", "Left", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profiletext::get(text, c.section, c.key), c.value) << c.section << "/" << c.key;
}

// The limit counts characters, not bytes: 3000 'a' give 2047 bytes, while 2100 "ü" (two UTF-8
// bytes each, 4200 bytes) give 2047 characters, which is 4094 bytes.
TEST(ProfileText, LongValuesAreCutAt2047Characters) {
    const std::string value(3000, 'a');
    EXPECT_EQ(profiletext::get("[S]\nK=" + value + "\n", "S", "K")->size(), 2047u);
    std::string wide;
    for (int i = 0; i < 2100; ++i)
        wide += "ü";
    EXPECT_EQ(profiletext::get("[S]\nK=" + wide + "\n", "S", "K"), wide.substr(0, 2 * 2047));
}

// Cases show the writer's rules. A replaced line takes the caller's key spelling and drops the
// spaces around '='. A new key goes after the section's last non-blank line, before any blank line
// that follows it. A file without a final newline gets one before a new section. A file with CRLF
// endings gets CRLF on the new line.
TEST(ProfileText, Writing) {
    const struct {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"new file", "", "Settings", "Left", "10", "[Settings]\nLeft=10\n"},
        {"replaced in place", "; keep me\n[Settings]\nleft = 1\n\nTop=2\n[Other]\nLeft=3\n",
         "SETTINGS", "Left", "9", "; keep me\n[Settings]\nLeft=9\n\nTop=2\n[Other]\nLeft=3\n"},
        {"added after the section's last line", "[Settings]\nTop=2\n\n[Other]\nX=1\n", "Settings",
         "Left", "5", "[Settings]\nTop=2\nLeft=5\n\n[Other]\nX=1\n"},
        {"new section at the end", "[Other]\nX=1", "Settings", "Left", "5",
         "[Other]\nX=1\n[Settings]\nLeft=5\n"},
        {"line ends kept", "[Settings]\r\nTop=2\r\n", "Settings", "Left", "-5",
         "[Settings]\r\nTop=2\r\nLeft=-5\r\n"},
        {"empty section", "[Settings]\n[Other]\n", "Settings", "Left", "1",
         "[Settings]\nLeft=1\n[Other]\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profiletext::set(c.before, c.section, c.key, c.value), c.after) << c.name;
}

// A file whose last header ends in a lone carriage return once lost a written key: the
// writer appended it, the reader did not see the header. Both now take the return as blank.
TEST(ProfileText, ReaderAndWriterAgreeOnLoneCarriageReturns) {
    // Each text puts a lone carriage return in a header or value line. The prefix check shows that
    // set only appended and rewrote nothing already present.
    for (const char* text : {"\r\n[Settings\r", "[Settings\r\nLeft=4\r", "[Settings]\rLeft=4\r\n",
                             "[Settings]\r\r\nLeft=4\r\r\n"}) {
        const std::string written = profiletext::set(text, "Settings", "K3", "1");
        EXPECT_EQ(profiletext::get(written, "Settings", "K3"), "1") << text;
        EXPECT_EQ(written.substr(0, std::string(text).size()), text) << "nothing else changes";
    }
    // The stray return before CRLF is trimmed off the value rather than kept in it.
    EXPECT_EQ(profiletext::get("[Settings]\r\nLeft=4\r\r\n", "Settings", "Left"), "4");
}

// What the program never wrote comes back as it was: an unpaired surrogate (left by an
// editor) and a last byte that makes no whole unit.
TEST(ProfileText, Utf16FilesKeepUntouchedBytes) {
    // Builds UTF-16 little-endian file bytes: the FF FE byte order mark, each code unit low byte
    // first, then raw tail bytes that are not encoded.
    auto bytes = [](const std::u16string& units, const std::string& tail) {
        std::string out = "\xFF\xFE";
        for (char16_t c : units)
            out.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
        return out + tail;
    };
    // The line holds a lone high surrogate, a lone low surrogate and one valid pair. Only the pair
    // is a proper character, so the other two test that malformed units survive a round trip.
    const std::u16string lines =
        u"; high \xD800 low \xDC00 pair \xD83D\xDE00\r\n[Settings]\r\nLeft=1\r\n";
    // The one-byte tail "x" leaves an odd byte count, which no 16-bit unit can hold.
    const std::string original = bytes(lines, "x");

    profiletext::FileText file = profiletext::decodeFile(original);
    EXPECT_TRUE(file.utf16);
    // The decoded file encodes back byte for byte, so nothing the program never wrote is
    // normalised.
    EXPECT_EQ(profiletext::encodeFile(file), original);
    EXPECT_EQ(profiletext::get(file.text, "Settings", "Left"), "1");
    file.text = profiletext::set(file.text, "Settings", "Top", "2");
    // The new line lands before the odd tail byte, which stays last, exactly as in the original.
    EXPECT_EQ(profiletext::encodeFile(file), bytes(lines + u"Top=2\r\n", "x"));
}

// The log's lines while it lives.
struct LogLines {
    // Routes every log message into lines as "category: message" for as long as this object lives.
    LogLines() {
        logging::setSink([this](std::string_view category, std::string_view message) {
            lines.push_back(std::string(category) + ": " + std::string(message));
        });
    }
    // Clears the sink on destruction, so later tests log nowhere instead of into a vector that no
    // longer exists.
    ~LogLines() { logging::setSink({}); }
    std::vector<std::string> lines;
};

struct ProfileStoreTest : public ::testing::Test {
    void SetUp() override {
        // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder, so tests never
        // share files. settings.ini itself does not exist until a test writes it.
        std::string templ = (fs::temp_directory_path() / "volumetta-profile-XXXXXX").string();
        dir = mkdtemp(templ.data());
        file = (dir / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string contents() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Binds to the store that profileStore() returns; the NFS test builds its own stores through
    // createProfileStore instead.
    const platform::ProfileStore& store = platform::profileStore();
    fs::path dir;
    std::string file;
};

// The file is created by hand with its own comment and mode 0640 before the store edits it. The
// checks show that the comment survives, the mode is kept, and the folder ends with a single
// entry.
TEST_F(ProfileStoreTest, WritesReplaceTheFileWholeAndKeepItsMode) {
    { std::ofstream(file) << "; mine\n[Settings]\nLeft=1\n"; }
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(store.writeString(file, "Settings", "Top", "7"));
    EXPECT_EQ(contents(), "; mine\n[Settings]\nLeft=1\nTop=7\n");
    EXPECT_EQ(store.readString(file, "settings", "top", ""), "7");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary sibling is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

// Writes must not follow or trip over names planted at the temporary paths. Odd n get symlinks to
// victim and even n get plain files, covering names tmp-<pid>-0 through tmp-<pid>-200.
TEST_F(ProfileStoreTest, NamesPlantedBesideTheFileNeitherBlockNorRedirectAWrite) {
    const fs::path victim = dir / "victim";
    { std::ofstream(victim) << "keep me\n"; }
    // Every temporary name this writer could have picked in this process, planted.
    for (int n = 0; n <= 200; ++n) {
        const std::string planted =
            file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        n % 2 ? fs::create_symlink(victim, planted) : (void)std::ofstream(planted);
    }
    ASSERT_TRUE(store.writeString(file, "Settings", "Left", "5"));
    EXPECT_EQ(store.readString(file, "Settings", "Left", ""), "5");
    // The result is a regular file, not a planted link, and victim still holds its first line.
    EXPECT_FALSE(fs::is_symlink(file));
    std::ifstream in(victim);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "keep me");
}

// A byte-order-marked UTF-16 file with CRLF endings and non-ASCII text. Reading returns the value
// as UTF-8, and the write appends in UTF-16 with CRLF, leaving every earlier byte as it was.
TEST_F(ProfileStoreTest, AUtf16FileStaysUtf16) {
    const std::u16string original = u"; Grüße\r\n[Settings]\r\nFontname=Noto Sans 日本\r\n";
    {
        std::ofstream out(file, std::ios::binary);
        out << "\xFF\xFE";
        for (char16_t c : original)
            out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    }
    EXPECT_EQ(store.readString(file, "Settings", "Fontname", ""), "Noto Sans 日本");
    ASSERT_TRUE(store.writeString(file, "Settings", "Left", "-12"));
    const std::u16string expected = original + u"Left=-12\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : expected)
        bytes.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
    EXPECT_EQ(contents(), bytes);
}

// A missing file is not an error for reads: the fallback comes back. A write into a folder that
// does not exist fails, creates nothing in dir, and logs exactly one line with the system's error
// text.
TEST_F(ProfileStoreTest, MissingFileReadsTheFallbackAndUnwritableFolderFails) {
    EXPECT_EQ(store.readString(file, "Settings", "Left", "fallback"), "fallback");
    const std::string missing = (dir / "no" / "settings.ini").string();
    LogLines log;
    EXPECT_FALSE(store.writeString(missing, "S", "K", "V"));
    EXPECT_TRUE(fs::is_empty(dir));
    // A user's report can tell why the settings were not kept.
    EXPECT_EQ(log.lines, std::vector<std::string>{"profile: " + missing +
                                                  " was not written: No such file or directory."});
}

// Forks kWriters children. Each writes kKeys keys unique to it, then the parent waits for all
// children and reads back every key. The "lost" fallback marks any key that a racing writer
// overwrote.
void twoProcessesWriteAtOnce(const platform::ProfileStore& store, const std::string& file) {
    constexpr int kWriters = 2;
    constexpr int kKeys = 500;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        // Inside the child, the write comes before "&& ok" so one failure does not skip the
        // remaining writes. _exit leaves without running the test framework's exit handlers in the
        // forked copy.
        if (children[w] == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = store.writeString(file, "Settings",
                                       "W" + std::to_string(w) + "K" + std::to_string(k),
                                       std::to_string(k)) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // Each child must be reaped and must have exited normally with status 0, meaning all of
        // its writes reported success.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(store.readString(file, "Settings",
                                       "W" + std::to_string(w) + "K" + std::to_string(k), "lost"),
                      std::to_string(k));
}

TEST_F(ProfileStoreTest, TwoProcessesWritingAtOnceLoseNoKey) {
    twoProcessesWriteAtOnce(store, file);
}

// flock as an NFS mount has it: a byte-range lock, which a folder opened for reading cannot
// take.
int nfsFlock(int fd, int operation) {
    // Only a descriptor that fstat reports as a folder is refused with EBADF; anything else,
    // including a failed fstat, reaches the real flock.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EBADF;
        return -1;
    }
    return ::flock(fd, operation);
}

// Fails every lock with ENOLCK, as a mount without any lock service would.
int noLockService(int, int) {
    errno = ENOLCK;
    return -1;
}

// Fails every lock with EIO, an error that is not about locking being unavailable.
int brokenLock(int, int) {
    errno = EIO;
    return -1;
}

// A settings folder on an NFS home is writable: the lock falls back to a lock file beside
// the settings, and concurrent writers still lose nothing.
TEST_F(ProfileStoreTest, OnNfsTheLockIsALockFileBesideTheSettings) {
    // The lock function is injected, so this store's locking of the folder fails while locking a
    // file works. The write still succeeds, and a settings.ini.lock file appears beside the
    // settings.
    const auto nfs = platform::createProfileStore(nfsFlock);
    ASSERT_TRUE(nfs->writeString(file, "Settings", "Left", "5"));
    EXPECT_EQ(nfs->readString(file, "Settings", "Left", ""), "5");
    EXPECT_TRUE(fs::exists(file + ".lock"));
    twoProcessesWriteAtOnce(*nfs, file);

    // Without any lock service the write still goes ahead; a lock that fails otherwise
    // stops it.
    EXPECT_TRUE(platform::createProfileStore(noLockService)->writeString(file, "S", "K", "1"));
    EXPECT_EQ(store.readString(file, "S", "K", ""), "1");
    LogLines log;
    EXPECT_FALSE(platform::createProfileStore(brokenLock)->writeString(file, "S", "K", "2"));
    EXPECT_EQ(store.readString(file, "S", "K", ""), "1");
    EXPECT_EQ(log.lines, std::vector<std::string>{"profile: " + file +
                                                  " was not written: Input/output error."});
}

} // namespace
