#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fdio {

// Owns a file descriptor: closes it when it goes, or on reset().
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset();

private:
    int fd_;
};

// All of `data`, through interrupted and partial writes. False, with errno set (ENOSPC
// for a write that took nothing), when the descriptor takes no more.
bool writeAll(int fd, std::string_view data);

// Everything up to the end, appended to `out`, through interrupted reads. False, with errno
// set, on a read error, and (errno EFBIG) when there is more than `limit` bytes.
bool readAll(int fd, std::string& out, std::size_t limit);

// A new file named `prefix` followed by a random tail nobody can guess, created only where
// nothing is (O_EXCL, O_NOFOLLOW), with `mode` less the umask; its name goes to `name`.
// Nothing planted at a foreseeable name can be followed or make the write fail. -1 with
// errno set when no file could be made.
int createUnique(const std::string& prefix, std::string& name, unsigned mode);

} // namespace fdio
