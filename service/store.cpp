/*
 * Appends check and feedback records to an SQLite database whose size is capped. The constructor
 * creates the file, switches on write-ahead logging with full sync, turns the byte limit into a
 * page limit and creates both tables in one transaction. recordCheck and recordFeedback each
 * prepare one INSERT and run it inside inTransaction, which serialises writers with a mutex and
 * wraps each write in BEGIN IMMEDIATE and COMMIT. Reaching the page limit surfaces as StoreFull
 * and any other SQLite failure as StoreError; an open transaction is rolled back in both cases.
 */
#include "store.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace service {
namespace {

// Gives the time in the form YYYY-MM-DDThh:mm:ssZ. strftime returns how many characters it wrote,
// so the string holds exactly those characters, and 32 bytes leave room to spare.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

// A prepared statement that is always finalised.
class Statement {
public:
    // A length of -1 means the SQL is NUL-terminated. When preparing fails, the constructor
    // throws, so the destructor does not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before
        // run().
        check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    // A missing value is stored as SQL NULL, which only the email column allows. An empty string
    // is stored as '' and not as NULL.
    void bind(int index, const std::optional<std::string>& text) {
        if (text)
            bind(index, *text);
        else
            check(sqlite3_bind_null(stmt_, index));
    }
    void bind(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }

    // One step finishes an INSERT. SQLITE_FULL, which the max_page_count limit causes, is kept
    // apart from other errors so that callers can still answer without recording.
    void run() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_FULL)
            throw StoreFull(std::string("the database is full: ") + sqlite3_errmsg(db_));
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("cannot store the record: ") + sqlite3_errmsg(db_));
    }
    std::int64_t column(int index) { return sqlite3_column_int64(stmt_, index); }
    // Any error reads the same as having no row.
    bool row() { return sqlite3_step(stmt_) == SQLITE_ROW; }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

Store::Store(const std::string& path, std::int64_t limitBytes) {
    // The records hold e-mail addresses: a new database is readable by its owner only, and
    // SQLite gives its journals the database's permissions.
    if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
        ::close(fd);
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // db_ can be null only when SQLite could not allocate the connection.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open the database " + path + ": " + message);
    }
    try {
        // Waits up to 5000 ms for another connection's lock before giving up with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        // The write-ahead log is folded back into the database every 1000 pages and then cut
        // to this size, so the limit below holds for the files together within a few MiB.
        execute("PRAGMA journal_size_limit=1048576");
        Statement pageSize(db_, "PRAGMA page_size");
        // For example, a limit of 67108864 bytes with 4096-byte pages gives 16384 pages. A limit
        // smaller than one page still allows 1 page.
        const std::int64_t page = pageSize.row() ? pageSize.column(0) : 4096;
        const std::string maxPages =
            "PRAGMA max_page_count=" + std::to_string(std::max<std::int64_t>(1, limitBytes / page));
        execute(maxPages.c_str());
        // Both tables are created together or not at all, because a failing step makes execute
        // roll the transaction back.
        execute("BEGIN IMMEDIATE");
        execute("CREATE TABLE IF NOT EXISTS checks ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " time TEXT NOT NULL, appname TEXT NOT NULL, version TEXT NOT NULL,"
                " os TEXT NOT NULL, local TEXT NOT NULL, guid TEXT NOT NULL,"
                " howmany INTEGER NOT NULL)");
        execute("CREATE TABLE IF NOT EXISTS feedback ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " time TEXT NOT NULL, appname TEXT NOT NULL, version TEXT NOT NULL,"
                " feedback TEXT NOT NULL, email TEXT)");
        execute("COMMIT");
    } catch (const StoreError& e) {
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here.
        sqlite3_close(db_);
        throw StoreError("cannot set up the database " + path + ": " + e.what());
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

// A failure inside an open transaction rolls it back, so the connection is never left in the
// middle of one. This lets the next BEGIN succeed.
void Store::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError(message);
    }
}

// Request threads share one connection, and a BEGIN inside an open transaction fails, so the lock
// covers the whole write. If COMMIT fails, execute has already rolled back, and checking
// autocommit keeps the catch from rolling back a second time.
void Store::inTransaction(const std::function<void()>& write) {
    const std::lock_guard lock(mutex_);
    execute("BEGIN IMMEDIATE");
    try {
        write();
        execute("COMMIT");
    } catch (...) {
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Store::recordCheck(const CheckRecord& r) {
    inTransaction([&] {
        // The statement is prepared for each write and finalised when the lambda returns, before
        // the COMMIT.
        Statement s(db_, "INSERT INTO checks (time, appname, version, os, local, guid, howmany)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.bind(1, utcNow());
        s.bind(2, r.appname);
        s.bind(3, r.version);
        s.bind(4, r.os);
        s.bind(5, r.local);
        s.bind(6, r.guid);
        s.bind(7, r.howmany);
        s.run();
    });
}

void Store::recordFeedback(const FeedbackRecord& r) {
    inTransaction([&] {
        Statement s(db_, "INSERT INTO feedback (time, appname, version, feedback, email)"
                         " VALUES (?1, ?2, ?3, ?4, ?5)");
        s.bind(1, utcNow());
        s.bind(2, r.appname);
        s.bind(3, r.version);
        s.bind(4, r.feedback);
        s.bind(5, r.email);
        s.run();
    });
}

} // namespace service
