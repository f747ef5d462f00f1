#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// GetFileVersionInfoSizeW + GetFileVersionInfoW: the version block stored in an
// executable file. Throws OSError when the file cannot be read or carries no record.
class VersionResource {
public:
    virtual ~VersionResource() = default;
    virtual std::vector<std::uint8_t> read(const std::string& fileName) const = 0;
};

const VersionResource& versionResource();

} // namespace platform
