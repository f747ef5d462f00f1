#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// The pieces behind the machine's volumes that do not need the machine's own mounts.
namespace volumefacts {

// The text of /proc/self/mountinfo as it is now; empty when it cannot be read.
std::string readMountTable();

// blocks * blockSize as a byte count, held at the largest value an std::int64_t can carry.
std::int64_t byteCount(std::uint64_t blocks, std::uint64_t blockSize);

// The label whose link in `byLabelFolder` (udev's /dev/disk/by-label) leads to the device
// node numbered `device`; empty when no link does.
std::string labelFromLinks(const std::string& byLabelFolder, dev_t device);

// The label libblkid reads from the file system on `devicePath` (a device node or an image
// file); empty when it has none or the device cannot be read.
std::string probeLabel(const std::string& devicePath);

// Undoes udev's "\x20" escapes in link names.
std::string decodeLinkName(std::string_view name);

} // namespace volumefacts
