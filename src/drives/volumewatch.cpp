#include "drives/volumewatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::atomic<int> running{0};

} // namespace

// What the watch knows of one volume. A worker that hangs on the volume writes its answer
// here whenever it comes, so the record is shared with it.
struct VolumeWatch::Probe {
    std::mutex mutex;
    // A question about this volume is open; only the worker asking it may close it.
    bool busy = false;
    bool known = false;
    platform::Volumes::Space space;
    std::string label;
    std::chrono::system_clock::time_point askedAt;
};

// A thread that asks the volumes of a round one after the other. One thread for all of them
// costs one hand-over a round, whatever their number; when it hangs on a volume, the watch
// lets it keep that one question and gives the next rounds to a new thread.
struct VolumeWatch::Worker {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::vector<std::pair<std::string, std::shared_ptr<Probe>>> round;
    bool labels = false;
    std::size_t next = 0;
    bool hasWork = false;
    bool finished = false;
    // Past its round's deadline: it closes the question it is on, and ends.
    bool retired = false;
};

VolumeWatch::VolumeWatch(const platform::Volumes& volumes, std::chrono::milliseconds wait)
    : volumes_(volumes), wait_(wait) {}

VolumeWatch::~VolumeWatch() {
    if (worker_) {
        const std::lock_guard lock(worker_->mutex);
        worker_->retired = true;
        worker_->work.notify_all();
    }
}

int VolumeWatch::threadsRunning() {
    return running.load();
}

std::vector<VolumeWatch::Reading> VolumeWatch::ask(const std::vector<std::string>& roots,
                                                   bool labels) {
    // Volumes that left the list are forgotten; a worker hung on one may still write to its
    // record, which it shares.
    for (auto it = probes_.begin(); it != probes_.end();) {
        if (std::find(roots.begin(), roots.end(), it->first) == roots.end())
            it = probes_.erase(it);
        else
            ++it;
    }

    const auto now = std::chrono::system_clock::now();
    std::vector<std::shared_ptr<Probe>> listed;
    std::vector<std::pair<std::string, std::shared_ptr<Probe>>> round;
    for (const std::string& root : roots) {
        std::shared_ptr<Probe>& probe = probes_[root];
        if (!probe)
            probe = std::make_shared<Probe>();
        listed.push_back(probe);
        const std::lock_guard lock(probe->mutex);
        // A volume that still owes an answer is not asked again.
        if (!probe->busy) {
            probe->busy = true;
            probe->askedAt = now;
            round.emplace_back(root, probe);
        }
    }

    if (!round.empty()) {
        if (!worker_) {
            worker_ = std::make_shared<Worker>();
            std::thread(answer, worker_, std::cref(volumes_)).detach();
        }
        Worker& w = *worker_;
        std::unique_lock lock(w.mutex);
        w.round = std::move(round);
        w.labels = labels;
        w.next = 0;
        w.finished = false;
        w.hasWork = true;
        w.work.notify_one();
        if (!w.done.wait_for(lock, wait_, [&w] { return w.finished; })) {
            // Hung on the volume it is asking: it keeps that question, and the ones it has
            // not reached yet are left for the next round.
            w.retired = true;
            for (std::size_t i = w.next + 1; i < w.round.size(); ++i) {
                const std::lock_guard probeLock(w.round[i].second->mutex);
                w.round[i].second->busy = false;
            }
            lock.unlock();
            worker_.reset();
        }
    }

    std::vector<Reading> readings;
    readings.reserve(listed.size());
    for (const std::shared_ptr<Probe>& probe : listed) {
        const std::lock_guard lock(probe->mutex);
        Reading reading;
        reading.answering = !probe->busy;
        reading.known = probe->known;
        reading.space = probe->space;
        reading.label = probe->label;
        if (probe->busy)
            reading.silentSince = probe->askedAt;
        readings.push_back(std::move(reading));
    }
    return readings;
}

// The worker comes by value: the thread holds it alive for as long as it runs, after the watch
// that made it may be gone.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void VolumeWatch::answer(std::shared_ptr<Worker> worker, const platform::Volumes& volumes) {
    ++running;
    Worker& w = *worker;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.work.wait(lock, [&w] { return w.hasWork || w.retired; });
        if (!w.hasWork)
            break;
        while (w.next < w.round.size()) {
            const auto [root, probe] = w.round[w.next];
            const bool labels = w.labels;
            lock.unlock();
            platform::Volumes::Space space;
            std::string label;
            try {
                space = volumes.space(root);
                if (labels)
                    label = volumes.label(root);
            } catch (...) {
                // A volume that fails its query is a volume that is not ready.
                space = {};
            }
            {
                const std::lock_guard probeLock(probe->mutex);
                probe->space = space;
                if (labels)
                    probe->label = std::move(label);
                probe->known = true;
                probe->busy = false;
            }
            lock.lock();
            ++w.next;
            if (w.retired)
                break;
        }
        if (w.retired)
            break;
        w.hasWork = false;
        w.finished = true;
        w.done.notify_all();
    }
    lock.unlock();
    --running;
}
