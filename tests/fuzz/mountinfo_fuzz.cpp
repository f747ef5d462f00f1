// The mount table reader on any text: no crash; every mount of the table is judged once, in
// natural order of the mount points; the drives are exactly the mounts judged drives; and a
// mount point survives the settings file's encoding.
#include "fuzzcheck.h"
#include "platform/linux/mountinfo.h"
#include "settings/volumechoice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<mountinfo::Mount> all = mountinfo::parse(text);
    const std::vector<mountinfo::JudgedMount> judged = mountinfo::judge(text);
    const std::vector<mountinfo::Mount> drives = mountinfo::drives(text);
    require(judged.size() == all.size());
    std::vector<std::string> allPoints;
    std::vector<std::string> judgedPoints;
    std::vector<std::string> drivePoints;
    std::vector<std::string> judgedDrives;
    for (const mountinfo::Mount& m : all)
        allPoints.push_back(m.mountPoint);
    for (const mountinfo::JudgedMount& j : judged) {
        judgedPoints.push_back(j.mount.mountPoint);
        if (j.verdict == platform::MountVerdict::Drive)
            judgedDrives.push_back(j.mount.mountPoint);
    }
    for (const mountinfo::Mount& d : drives)
        drivePoints.push_back(d.mountPoint);
    require(judgedDrives == drivePoints);
    require(std::is_sorted(judgedPoints.begin(), judgedPoints.end(), mountinfo::naturalLess));
    std::sort(allPoints.begin(), allPoints.end());
    std::sort(judgedPoints.begin(), judgedPoints.end());
    require(allPoints == judgedPoints);
    for (const mountinfo::Mount& m : all)
        require(decodeMountPoint(encodeMountPoint(m.mountPoint)) == m.mountPoint);
    (void)mountinfo::decode(text);
    return 0;
}
