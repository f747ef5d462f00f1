/*
 * Raw descriptor I/O for the Linux side: Fd closes the descriptor it owns, writeAll and readAll
 * loop through partial and interrupted transfers, and createUnique makes a new file under a random
 * name. The autostart writer uses createUnique and writeAll, and the fetch helper uses readAll and
 * writeAll on its standard streams.
 */
#include "platform/linux/fdio.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace fdio {

void Fd::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    // Set to -1 after closing, so a second reset or the destructor never closes the same number
    // again.
    fd_ = -1;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing leaves errno unset, so ENOSPC is set to give the caller a
        // reason.
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readAll(int fd, std::string& out, std::size_t limit) {
    char buffer[16384];
    std::size_t taken = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        taken += static_cast<std::size_t>(n);
        // Checked before appending, so the chunk that goes past the limit is never added; `out`
        // keeps whatever earlier chunks were read.
        if (taken > limit) {
            errno = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

int createUnique(const std::string& prefix, std::string& name, unsigned mode) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint8_t random[8];
        // An interrupted call is retried, and that still uses up one of the 100 attempts.
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        name = prefix;
        for (const std::uint8_t byte : random) {
            // Each random byte becomes two lowercase hex digits (0xA7 gives "a7"), so the tail is
            // always 16 characters.
            name += kDigits[byte >> 4];
            name += kDigits[byte & 0xF];
        }
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name clash tries again. Any other failure returns -1 at once with errno from
        // open, and 100 clashes return -1 with errno still EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace fdio
