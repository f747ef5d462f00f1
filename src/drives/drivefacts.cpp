#include "drives/drivefacts.h"

#include "platform/locale.h"
#include "platform/volumes.h"

std::vector<std::string> ListLogicalDrives(const platform::Volumes& volumes) {
    return volumes.listRoots();
}

bool DriveReady(const std::string& root, const platform::Volumes& volumes) {
    return !root.empty() && volumes.ready(root);
}

std::int64_t DriveFreeBytes(const std::string& root, const platform::Volumes& volumes) {
    return volumes.freeBytes(root);
}

std::int64_t DriveTotalBytes(const std::string& root, const platform::Volumes& volumes) {
    return volumes.totalBytes(root);
}

std::string VolumeLabel(const std::string& root, const platform::Volumes& volumes,
                        const platform::Locale& locale) {
    const std::string label = volumes.label(root);
    return label.empty() ? label : locale.toUpper(label);
}

std::string DriveName(const std::string& root, const platform::Volumes& volumes) {
    return volumes.driveName(root);
}
