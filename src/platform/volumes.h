#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The machine's drives and the facts the gauges show. A drive is named by its root text; on
// Linux that is its mount point. Nothing is cached: every call asks the system anew.
class Volumes {
public:
    virtual ~Volumes() = default;

    // The roots of the drives a user would call drives, in the system's order ("/" first,
    // then sorted); empty when the system cannot be asked.
    virtual std::vector<std::string> listRoots() const = 0;
    // Size of the volume in bytes as the user sees it; -1 when the query fails.
    virtual std::int64_t totalBytes(const std::string& root) const = 0;
    // Bytes the user may still write (quotas and reserved blocks honoured); -1 when the
    // query fails.
    virtual std::int64_t freeBytes(const std::string& root) const = 0;
    // The file system's label as stored, in UTF-8; empty when it has none or cannot be read.
    virtual std::string label(const std::string& root) const = 0;
};

// The machine's own volumes.
const Volumes& volumes();

} // namespace platform
