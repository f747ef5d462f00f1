#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The drive operations of the Windows layer, by drive letter and drive number (1 for A to
// 26 for Z; 0 is the process's current drive). Volumes is made of these.
namespace drives {

// GetLogicalDriveStringsW: "A:\", "C:\", ... in the system's order; empty when the list
// cannot be read or a drive came while it was read.
std::vector<std::string> listDrives();

// The drive answers a space query. Every query here is asked with the system's
// critical-error dialogs off for the asking thread (an empty card reader or optical drive
// must not make the system ask for a medium). The first character of `letter` names the
// drive; an empty text names none.
bool driveReady(const std::string& letter);

// "A" to "Z" (either case) give 1 to 26; any other text, "C:" too, gives 0.
int driveIndex(const std::string& letter);

// GetDiskFreeSpaceExW by drive number: the bytes free for this user (quotas honoured) and
// the total as this user sees it; -1 when the query fails.
std::int64_t driveFreeBytes(int number);
std::int64_t driveTotalBytes(int number);

// GetVolumeInformationW: the volume label as stored; empty when there is none or the query
// fails.
std::string volumeLabelAsStored(char letter);
// The same in upper case by the user's locale.
std::string volumeLabel(char letter);

} // namespace drives
