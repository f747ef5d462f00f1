#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace service {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database has reached its size limit (or the disk is full): the record is not kept.
class StoreFull : public StoreError {
public:
    using StoreError::StoreError;
};

struct CheckRecord {
    std::string appname, version, os, local, guid;
    std::int64_t howmany = 0;
};

struct FeedbackRecord {
    std::string appname, version, feedback;
    std::optional<std::string> email; // absent when the form had no email field
};

// The service's SQLite database. Every write is one transaction, so a record is either
// stored whole or not at all; every value is a bound parameter. Safe for the server's
// worker threads.
class Store {
public:
    // Opens the database, creating it and its tables when missing; it grows no further than
    // `limitBytes` (rounded down to whole pages; one already larger keeps its size). Throws
    // StoreError.
    Store(const std::string& path, std::int64_t limitBytes);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Throw StoreError when the record could not be stored, StoreFull when the limit left no
    // room for it; nothing of it is then kept.
    void recordCheck(const CheckRecord& record);
    void recordFeedback(const FeedbackRecord& record);

private:
    void execute(const char* sql);
    // Runs `write` as one transaction under the lock: committed whole or rolled back.
    void inTransaction(const std::function<void()>& write);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace service
