#include "drives/drivefacts.h"

#include "platform/locale.h"
#include "platform/volumes.h"

std::vector<std::string> listDrives(const platform::Volumes& volumes) {
    return volumes.listRoots();
}

bool driveReady(const std::string& root, const platform::Volumes& volumes) {
    return !root.empty() && volumes.ready(root);
}

std::int64_t driveFreeBytes(const std::string& root, const platform::Volumes& volumes) {
    return volumes.freeBytes(root);
}

std::int64_t driveTotalBytes(const std::string& root, const platform::Volumes& volumes) {
    return volumes.totalBytes(root);
}

std::string volumeLabel(const std::string& root, const platform::Volumes& volumes,
                        const platform::Locale& locale) {
    const std::string label = volumes.label(root);
    return label.empty() ? label : locale.toUpper(label);
}

std::string driveName(const std::string& root, const platform::Volumes& volumes) {
    return volumes.driveName(root);
}
