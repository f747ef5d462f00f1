#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Locale;
class Volumes;
} // namespace platform

// The facts the drive monitor shows. A drive is named by its root text, which on Linux is
// its mount point. Each call asks the system anew; none reports an error: a failed query
// gives -1 (and so a drive that is not ready), a missing label empty text.

// The drive roots in the system's order; empty when they cannot be listed.
std::vector<std::string> listDrives(const platform::Volumes& volumes);

// Whether the drive answers a space query now. An empty root names no drive.
bool driveReady(const std::string& root, const platform::Volumes& volumes);

// Bytes free for the current user, or -1.
std::int64_t driveFreeBytes(const std::string& root, const platform::Volumes& volumes);

// Total bytes as the current user sees them, or -1.
std::int64_t driveTotalBytes(const std::string& root, const platform::Volumes& volumes);

// The volume label in upper case by the user's locale; empty when there is none.
std::string volumeLabel(const std::string& root, const platform::Volumes& volumes,
                        const platform::Locale& locale);
// A label as stored, the way a row shows it: upper case by the user's locale.
std::string labelAsShown(const std::string& stored, const platform::Locale& locale);

// The drive's name in its row: the letter and a colon on Windows ("C:"), the mount point on
// Linux.
std::string driveName(const std::string& root, const platform::Volumes& volumes);
