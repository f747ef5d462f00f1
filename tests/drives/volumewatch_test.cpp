// The volume watch against volumes that answer at once or hang until a test lets them go,
// as a network share does whose server stopped answering.
#include "drives/volumewatch.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Stands in for the platform's volume queries. space() blocks while its root is in hung, so one
// root can hang like an unreachable share while the others answer at once. Every label and space
// call is counted per root, so tests can tell how often the watch asked.
struct HangingVolumes : platform::Volumes {
    std::vector<std::string> listRoots() const override { return {}; }
    std::int64_t totalBytes(const std::string&) const override { return 1000; }
    std::int64_t freeBytes(const std::string&) const override { return 250; }
    std::string label(const std::string& root) const override {
        const std::lock_guard lock(mutex);
        ++labels[root];
        return "label of " + root;
    }
    // The question is counted before the wait, so a call that is still blocked already shows in
    // asked(). Until release() gives a root its own figure, the free space is 250 of 1000.
    Space space(const std::string& root) const override {
        std::unique_lock lock(mutex);
        ++questions[root];
        // The predicate is checked again on every wakeup. release() wakes all waiters, and each
        // one keeps waiting unless its own root was the one let go.
        released.wait(lock, [&] { return !hung.count(root); });
        return {true, free.count(root) ? free.at(root) : 250, 1000};
    }

    void hang(const std::string& root) {
        const std::lock_guard lock(mutex);
        hung.insert(root);
    }
    // The new figure is stored under the same lock before the waiters wake, so the released call
    // returns newFree, not 250.
    void release(const std::string& root, std::int64_t newFree) {
        const std::lock_guard lock(mutex);
        hung.erase(root);
        free[root] = newFree;
        released.notify_all();
    }
    // A root that was never asked has no entry; count() is checked first because at() would throw.
    int asked(const std::string& root) const {
        const std::lock_guard lock(mutex);
        return questions.count(root) ? questions.at(root) : 0;
    }

    // These are mutable so that the const overrides can lock and count.
    mutable std::mutex mutex;
    mutable std::condition_variable released;
    std::set<std::string> hung;
    std::map<std::string, std::int64_t> free;
    mutable std::map<std::string, int> questions;
    mutable std::map<std::string, int> labels;
};

// Threads end a moment after they are let go; the volumes they use must outlive them.
void waitForThreads(int expected) {
    // Polls at most 500 times at 10 ms, about five seconds, so a thread that is slow to end is
    // waited for without hanging the suite.
    for (int i = 0; i < 500 && VolumeWatch::threadsRunning() != expected; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(VolumeWatch::threadsRunning(), expected);
}

TEST(VolumeWatch, PromptVolumesAnswerInTheSameRoundWithLabelsOnlyWhenAsked) {
    HangingVolumes volumes;
    const int before = VolumeWatch::threadsRunning();
    {
        // A two-second limit is long enough for the prompt volumes to answer within the round.
        VolumeWatch watch(volumes, 2000ms);
        const auto first = watch.ask({"/", "/home"}, true);
        ASSERT_EQ(first.size(), 2u);
        for (const VolumeWatch::Reading& r : first) {
            EXPECT_TRUE(r.answering && r.known && r.space.ready);
            EXPECT_EQ(r.space.free, 250);
            EXPECT_EQ(r.space.total, 1000);
        }
        EXPECT_EQ(first[1].label, "label of /home");
        watch.ask({"/", "/home"});
        watch.ask({"/", "/home"});
        // Three rounds ask /home three times, but its label is read only in the first round, the
        // one that passed true.
        EXPECT_EQ(volumes.asked("/home"), 3);
        EXPECT_EQ(volumes.labels["/home"], 1);
        EXPECT_EQ(VolumeWatch::threadsRunning(), before + 1) << "one thread for all";
    }
    waitForThreads(before);
}

TEST(VolumeWatch, AHungVolumeHoldsUpNothingAndComesBackWhenItAnswers) {
    HangingVolumes volumes;
    const int before = VolumeWatch::threadsRunning();
    {
        VolumeWatch watch(volumes, 100ms);
        // The first round gives the share a known reading before it starts to hang.
        watch.ask({"/", "/mnt/share"});
        volumes.hang("/mnt/share");
        const auto askedAt = std::chrono::system_clock::now();
        std::vector<VolumeWatch::Reading> readings;
        // However long the hang, the share is asked once and each round returns.
        for (int round = 0; round < 20; ++round)
            readings = watch.ask({"/", "/mnt/share"});
        EXPECT_TRUE(readings[0].answering);
        EXPECT_FALSE(readings[1].answering);
        EXPECT_TRUE(readings[1].known) << "the last answer is kept";
        EXPECT_EQ(readings[1].space.free, 250);
        EXPECT_GE(readings[1].silentSince, askedAt - 1s);
        EXPECT_LE(readings[1].silentSince, askedAt + 1s);
        // The share is asked twice: once in the first round, and once by the question that is
        // still hanging; the 20 later rounds do not ask again. / is asked in every round, so 1 +
        // 20 = 21.
        EXPECT_EQ(volumes.asked("/mnt/share"), 2);
        EXPECT_EQ(volumes.asked("/"), 21);
        EXPECT_EQ(VolumeWatch::threadsRunning(), before + 2) << "one more for the hung share";

        volumes.release("/mnt/share", 600);
        // Polls up to 100 times, about a second, for the released answer to come back.
        for (int i = 0; i < 100 && !readings[1].answering; ++i) {
            std::this_thread::sleep_for(10ms);
            readings = watch.ask({"/", "/mnt/share"});
        }
        EXPECT_TRUE(readings[1].answering);
        EXPECT_EQ(readings[1].space.free, 600);
    }
    waitForThreads(before);
}

// A hung share that leaves the mount table is let go: nobody waits for it, and its thread
// ends when its question does.
TEST(VolumeWatch, AVolumeThatLeavesTheListIsLetGo) {
    HangingVolumes volumes;
    const int before = VolumeWatch::threadsRunning();
    {
        VolumeWatch watch(volumes, 100ms);
        watch.ask({"/", "/mnt/share"});
        volumes.hang("/mnt/share");
        watch.ask({"/", "/mnt/share"});
        // /mnt/share is no longer in the list, so only / is read.
        const auto readings = watch.ask({"/"});
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_TRUE(readings[0].answering);
        EXPECT_EQ(VolumeWatch::threadsRunning(), before + 2) << "the hung thread still waits";
        volumes.release("/mnt/share", 250);
        // Once released, the share's thread ends and only the watch's own thread is left; that one
        // goes when the watch is destroyed.
        waitForThreads(before + 1);
    }
    waitForThreads(before);
}

} // namespace
