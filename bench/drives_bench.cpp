#include "platform/linux/mountinfo.h"
#include "platform/linux/volumefacts.h"

#include <benchmark/benchmark.h>
#include <sys/statvfs.h>

namespace {

// The least a refresh tick can cost: the kernel's mount table once, and one space query per
// drive. The drive list is filtered once outside the loop so that only system calls are timed.
void BM_BareSystemCalls(benchmark::State& state) {
    std::vector<std::string> roots;
    for (const auto& m : mountinfo::drives(volumefacts::readMountTable()))
        roots.push_back(m.mountPoint);
    if (roots.empty()) {
        state.SkipWithError("no drives");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(volumefacts::readMountTable());
        for (const std::string& root : roots) {
            struct statvfs st {};
            benchmark::DoNotOptimize(::statvfs(root.c_str(), &st));
            benchmark::DoNotOptimize(st);
        }
    }
    state.counters["drives"] = static_cast<double>(roots.size());
}
BENCHMARK(BM_BareSystemCalls);

} // namespace
