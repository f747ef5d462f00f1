#include "platform/versionresource.h"

#include "base/versionblock.h"

#include <cerrno>

namespace platform {

// The block's own layout is the same on every system, so the lookup is ours unless the
// system offers its own.
std::optional<std::vector<std::uint8_t>>
VersionResource::query(const std::vector<std::uint8_t>& block, const std::string& subBlock) const {
    return versionblock::query(block, subBlock);
}

SystemError VersionResource::queryError() const {
    return osError(ENODATA);
}

} // namespace platform
