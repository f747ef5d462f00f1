#include "platform/volumes.h"

#include "platform/win32/drives.h"

namespace platform {
namespace {

// A drive's root text is "C:\"; the calls below it go by the letter and the drive number.
int numberOf(const std::string& root) {
    return root.empty() ? -1 : drives::driveIndex(root.substr(0, 1));
}

class DriveLetterVolumes final : public Volumes {
public:
    std::vector<std::string> listRoots() const override { return drives::listDrives(); }
    std::int64_t totalBytes(const std::string& root) const override {
        const int number = numberOf(root);
        // Number 0 would ask for the current drive, which is not the drive named here.
        return number > 0 ? drives::driveTotalBytes(number) : -1;
    }
    std::int64_t freeBytes(const std::string& root) const override {
        const int number = numberOf(root);
        return number > 0 ? drives::driveFreeBytes(number) : -1;
    }
    // Stored as the system has it; the caller upper-cases it by the user's locale.
    std::string label(const std::string& root) const override {
        if (numberOf(root) <= 0)
            return {};
        return drives::volumeLabelAsStored(root[0]);
    }
    bool ready(const std::string& root) const override { return drives::driveReady(root); }
    std::string driveName(const std::string& root) const override {
        const int number = numberOf(root);
        return number > 0 ? std::string{static_cast<char>('A' + number - 1), ':'} : root;
    }
};

} // namespace

const Volumes& volumes() {
    static const DriveLetterVolumes v;
    return v;
}

} // namespace platform
