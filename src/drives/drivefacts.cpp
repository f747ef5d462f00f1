/*
 * Thin wrappers that ask platform::Volumes about a drive named by its root text, with labels put
 * into upper case through platform::Locale.
 */
#include "drives/drivefacts.h"

#include "platform/locale.h"
#include "platform/volumes.h"

std::vector<std::string> listDrives(const platform::Volumes& volumes) {
    return volumes.listRoots();
}

bool driveReady(const std::string& root, const platform::Volumes& volumes) {
    // An empty root is refused before the volumes are asked.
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
    return labelAsShown(volumes.label(root), locale);
}

std::string labelAsShown(const std::string& stored, const platform::Locale& locale) {
    // An empty label skips the locale call and stays empty.
    return stored.empty() ? stored : locale.toUpper(stored);
}

std::string driveName(const std::string& root, const platform::Volumes& volumes) {
    return volumes.driveName(root);
}
