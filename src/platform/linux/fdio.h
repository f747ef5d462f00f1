#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fdio {

// All of `data`, through interrupted and partial writes. False, with errno set (ENOSPC
// for a write that took nothing), when the descriptor takes no more.
bool writeAll(int fd, std::string_view data);

// Everything up to the end, appended to `out`, through interrupted reads. False, with errno
// set, on a read error, and (errno EFBIG) when there is more than `limit` bytes.
bool readAll(int fd, std::string& out, std::size_t limit);

} // namespace fdio
