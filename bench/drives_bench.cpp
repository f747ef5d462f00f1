// What one refresh tick costs next to the system calls it cannot avoid, for 1, 8 and 26
// drives. The machine has fewer drives than that, so the extra drives are the root volume
// under other names: every name still costs its own space queries.
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/httpclient.h"
#include "platform/linux/mountinfo.h"
#include "platform/linux/volumefacts.h"
#include "platform/locale.h"
#include "platform/profilestore.h"
#include "platform/shell.h"
#include "platform/statestore.h"
#include "platform/systeminfo.h"
#include "platform/versionresource.h"
#include "platform/volumes.h"
#include "qt/appcontroller.h"
#include "qt/application.h"
#include "qt/gadgetwindow.h"

#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The machine's volumes, with the list padded or cut to `count` names of the root volume.
class RootVolumeNTimes final : public platform::Volumes {
public:
    explicit RootVolumeNTimes(int count) : count_(count) {}
    std::vector<std::string> listRoots() const override {
        std::vector<std::string> roots = real().listRoots(); // the real enumeration cost
        roots.assign(1, "/");
        for (int i = 1; i < count_; ++i)
            roots.push_back("/#" + std::to_string(i));
        return roots;
    }
    std::int64_t totalBytes(const std::string&) const override { return real().totalBytes("/"); }
    std::int64_t freeBytes(const std::string&) const override { return real().freeBytes("/"); }
    std::string label(const std::string&) const override { return real().label("/"); }
    Space space(const std::string&) const override { return real().space("/"); }

private:
    static const platform::Volumes& real() { return platform::volumes(); }
    int count_;
};

// A tick cannot do without asking whether the mount table changed and one space query per
// drive.
void bareSystemCallsBenchmark(benchmark::State& state) {
    const auto drives = static_cast<int>(state.range(0));
    const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    for (auto _ : state) {
        pollfd watch{table, POLLPRI, 0};
        benchmark::DoNotOptimize(::poll(&watch, 1, 0));
        for (int i = 0; i < drives; ++i) {
            struct statvfs st {};
            benchmark::DoNotOptimize(::statvfs("/", &st));
            benchmark::DoNotOptimize(st);
        }
    }
    ::close(table);
}
BENCHMARK(bareSystemCallsBenchmark)->Arg(1)->Arg(8)->Arg(26);

// What reading the mount table costs, which a tick now does only when the table changed.
void mountTableReadBenchmark(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(mountinfo::drives(volumefacts::readMountTable()));
}
BENCHMARK(mountTableReadBenchmark);

void refreshTickBenchmark(benchmark::State& state) {
    RootVolumeNTimes volumes(static_cast<int>(state.range(0)));
    AppController controller({platform::fileSystem(), platform::profileStore(),
                              platform::versionResource(), volumes, platform::locale(),
                              platform::shell(), platform::httpClient(), platform::systemInfo(),
                              platform::clock(), platform::stateStore()});
    // The update check is no part of a refresh tick, and a benchmark asks no service.
    controller.updateCheckTimer()->stop();
    if (!controller.gadget() || controller.rowsView().count() != state.range(0)) {
        state.SkipWithError("start-up failed");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        controller.refreshDrives();
        QCoreApplication::processEvents(); // the repaint
    }
}
BENCHMARK(refreshTickBenchmark)->Arg(1)->Arg(8)->Arg(26);

} // namespace

int main(int argc, char** argv) {
    // An offscreen window still paints; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    Application app(argc, argv);
    app.setTitle("Volumetta");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
