// The mount table reader on any text: no crash, and the drives it picks are mounts of the
// table, sorted by mount point.
#include "fuzzcheck.h"
#include "platform/linux/mountinfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<mountinfo::Mount> all = mountinfo::parse(text);
    const std::vector<mountinfo::Mount> drives = mountinfo::drives(text);
    std::set<std::string> points;
    for (const mountinfo::Mount& m : all)
        points.insert(m.mountPoint);
    for (const mountinfo::Mount& d : drives)
        require(points.count(d.mountPoint) == 1);
    require(std::is_sorted(drives.begin(), drives.end(), [](const auto& a, const auto& b) {
        return a.mountPoint < b.mountPoint;
    }));
    (void)mountinfo::decode(text);
    return 0;
}
