#pragma once

#include "platform/systemerror.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// GetFileVersionInfoSizeW + GetFileVersionInfoW: the version block stored in an
// executable file. Throws SystemError when the file cannot be read or carries no record.
class VersionResource {
public:
    virtual ~VersionResource() = default;
    virtual std::vector<std::uint8_t> read(const std::string& fileName) const = 0;

    // VerQueryValueW over a block that read() gave: "\" for the fixed part,
    // "\VarFileInfo\Translation" or "\StringFileInfo\<key>\<name>", names matched without
    // regard to case. The value's bytes (a text value up to its first zero character), or
    // nothing when the path is not there.
    virtual std::optional<std::vector<std::uint8_t>> query(const std::vector<std::uint8_t>& block,
                                                           const std::string& subBlock) const;
    // The error of a translation query that found nothing, as the system reports it.
    virtual SystemError queryError() const;
};

const VersionResource& versionResource();

} // namespace platform
