#pragma once

#include "platform/volumes.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The drives' facts asked on a thread of their own, so that a volume that stops answering
// (a network share whose server went away) never blocks the one who asks: each round of
// questions waits a short while for the answers, and a volume still busy with an earlier
// question is not asked again but reported as not answering, with what it said last. At most
// one question is ever open per volume: there is one thread for the volumes that answer, and
// one more for each volume that hangs, however long it hangs.
class VolumeWatch {
public:
    struct Reading {
        // The volume answered this round's question in time.
        bool answering = false;
        // It has answered at least once; `space` and `label` hold its last answer.
        bool known = false;
        platform::Volumes::Space space;
        // As the file system stores it.
        std::string label;
        // While it does not answer: when the question it owes was asked.
        std::chrono::system_clock::time_point silentSince;
    };

    // `volumes` must outlive every thread of the watch, a hung one included.
    VolumeWatch(const platform::Volumes& volumes, std::chrono::milliseconds wait);
    ~VolumeWatch();
    VolumeWatch(const VolumeWatch&) = delete;
    VolumeWatch& operator=(const VolumeWatch&) = delete;

    // Asks every volume of `roots` that is not still busy with an earlier question for its
    // space (with `labels`, its label too), waits up to the watch's wait for these answers,
    // and gives what is known of each, in the order of `roots`. A volume still busy is not
    // waited for. Volumes not in `roots` are let go: their threads end once their open
    // question does.
    std::vector<Reading> ask(const std::vector<std::string>& roots, bool labels = false);

    // Threads of all watches that have not ended, hung ones included.
    static int threadsRunning();

private:
    struct Probe;
    struct Worker;
    static void answer(std::shared_ptr<Worker> worker, const platform::Volumes& volumes);

    const platform::Volumes& volumes_;
    std::chrono::milliseconds wait_;
    std::map<std::string, std::shared_ptr<Probe>> probes_;
    // The thread that takes the next round; none until there is one to take.
    std::shared_ptr<Worker> worker_;
};
