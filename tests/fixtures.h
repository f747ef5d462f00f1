#pragma once

// Small stand-ins for the machine, for the cases the machine cannot give.

#include "base/log.h"
#include "drives/rowsview.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "platform/versionresource.h"
#include "platform/volumes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

// The machine's file system, with the executable placed in a folder of the test's.
struct ExecutableIn : public platform::FileSystem {
    explicit ExecutableIn(std::string folder) : folder_(std::move(folder)) {}
    std::string executablePath() const override { return folder_ + "/volumetta"; }
    std::string folderOf(const std::string& p) const override { return real().folderOf(p); }
    char separator() const override { return real().separator(); }
    std::string userDataFolder() const override { return folder_ + "/config"; }
    bool probeCreate(const std::string& p) const override { return real().probeCreate(p); }
    // The tests' folders stand for a folder of the user's own, whoever runs the tests.
    bool ownedByUserAlone(const std::string&) const override { return true; }
    bool createFolder(const std::string& p) const override { return real().createFolder(p); }
    bool removeFile(const std::string& p) const override { return real().removeFile(p); }

private:
    static const platform::FileSystem& real() { return platform::fileSystem(); }
    std::string folder_;
};

#ifdef VOLUMETTA_EXE
// The built executable's record, whatever file is asked for. VOLUMETTA_EXE in the
// environment names a copy where the build tree cannot be reached (tests/run_unprivileged.sh).
struct BuiltRecord : public platform::VersionResource {
    std::vector<std::uint8_t> read(const std::string&) const override {
        const char* copy = std::getenv("VOLUMETTA_EXE");
        return platform::versionResource().read(copy && *copy ? copy : VOLUMETTA_EXE);
    }
};
#endif

// Volumes as a test sets them up; a volume that is listed but absent from `facts`, or
// marked not ready, fails its queries. `failFreeAfterReady` makes the free-space query
// fail while the readiness test (a total query) still passes.
struct Volumes : public platform::Volumes {
    struct Facts {
        std::int64_t total = 0;
        std::int64_t free = 0;
        std::string label;
        bool ready = true;
        bool failFreeAfterReady = false;
    };
    std::vector<std::string> roots;
    std::map<std::string, Facts> facts;
    mutable int totalQueries = 0;
    mutable int labelQueries = 0;

    void add(const std::string& root, Facts f) {
        roots.push_back(root);
        facts[root] = std::move(f);
    }
    std::vector<std::string> listRoots() const override { return roots; }
    std::int64_t totalBytes(const std::string& root) const override {
        ++totalQueries;
        const auto it = facts.find(root);
        return it != facts.end() && it->second.ready ? it->second.total : -1;
    }
    std::int64_t freeBytes(const std::string& root) const override {
        const auto it = facts.find(root);
        return it != facts.end() && it->second.ready && !it->second.failFreeAfterReady
                   ? it->second.free
                   : -1;
    }
    std::string label(const std::string& root) const override {
        ++labelQueries;
        const auto it = facts.find(root);
        return it != facts.end() ? it->second.label : std::string();
    }
};

// A locale with a chosen decimal separator and the machine's upper-casing.
struct Locale : public platform::Locale {
    std::string toUpper(const std::string& s) const override {
        return platform::locale().toUpper(s);
    }
    char32_t decimalSeparator() const override { return separator; }
    platform::DateFormat shortDateFormat() const override {
        return platform::locale().shortDateFormat();
    }

    // Hours and minutes in universal time, so that a test's expected text holds in every
    // time zone.
    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        using namespace std::chrono;
        const auto minutes = floor<std::chrono::minutes>(when.time_since_epoch()).count();
        const auto ofDay = (minutes % (24 * 60) + 24 * 60) % (24 * 60);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(ofDay / 60),
                      static_cast<int>(ofDay % 60));
        return text;
    }

    char32_t separator = U'.';
};

// Records what would have been opened or started instead of doing it.
struct Shell : public platform::Shell {
    mutable std::vector<std::string> opened;
    mutable std::vector<std::string> started;
    void open(const std::string& target) const override { opened.push_back(target); }
    bool startProgram(const std::string& path) const override {
        started.push_back(path);
        return true;
    }
};

// A desktop that fails whatever it is asked to open.
struct FailingShell : public platform::Shell {
    void open(const std::string&) const override { throw std::runtime_error("no browser"); }
    bool startProgram(const std::string&) const override { return false; }
};

// The rows as a view was last told to show them, for fake views of the drive rows.
struct ShownRows {
    std::vector<RowModel> shown;

    const RowModel& row(const std::string& root) const {
        for (const RowModel& r : shown)
            if (r.root == root)
                return r;
        throw std::out_of_range(root);
    }
    std::vector<std::string> roots() const {
        std::vector<std::string> all;
        for (const RowModel& r : shown)
            all.push_back(r.root);
        return all;
    }
};

// The log's lines, "<category>: <message>", while it lives.
struct LogLines {
    LogLines() {
        logging::setSink([this](std::string_view category, std::string_view message) {
            lines.push_back(std::string(category) + ": " + std::string(message));
        });
    }
    ~LogLines() { logging::setSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;
};

} // namespace fixtures
