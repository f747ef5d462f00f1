#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// How fast one volume fills, from what it used over the last hour: at most one sample a
// minute, so its memory never grows past the hour's sixty-one samples, and a least-squares
// line through them gives the pace at which the bytes used now would reach the total.
class FillTrend {
public:
    using Time = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::minutes kSampleEvery{1};
    static constexpr std::chrono::minutes kSpan{60};
    // Less than this between the first and the last sample says nothing yet.
    static constexpr std::chrono::minutes kLeastSpan{10};
    // A volume must have grown over this last stretch too: a burst that has ended is no pace.
    static constexpr std::chrono::minutes kRecentSpan{10};
    // A volume that has not grown for this long has stopped filling, whatever its hour's line
    // says: a forecast of "1 minute" that stays for ever is worse than none.
    static constexpr std::chrono::minutes kStalledAfter{5};
    static constexpr std::chrono::hours kFarthest{30 * 24};

    // Takes `used` as the volume's figure at `now`, and keeps it as a sample when a minute has
    // passed since the last one kept, letting go of samples older than the hour; true when it
    // was kept. A time before the last figure's is ignored.
    bool note(Time now, std::int64_t used);

    // How long from the last figure noted until the used bytes reach `total` at the pace of
    // the line through the samples; none while the samples span under ten minutes, when the
    // volume is not growing (over the hour, over its last ten minutes, or at all for the last
    // five), when it is already full, or beyond thirty days.
    std::optional<std::chrono::seconds> timeToFull(std::int64_t total) const;

    std::size_t sampleCount() const { return count_; }

private:
    struct Sample {
        Time time;
        std::int64_t used = 0;
    };
    // Samples at least a minute apart within an hour, both ends included.
    static constexpr std::size_t kCapacity = static_cast<std::size_t>(kSpan / kSampleEvery) + 1;

    const Sample& at(std::size_t i) const { return samples_[(first_ + i) % kCapacity]; }
    // The line's slope in bytes per second through the samples from index `from` on; none
    // without two distinct times.
    std::optional<double> slope(std::size_t from) const;

    std::array<Sample, kCapacity> samples_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    // The figure last noted, sample or not: the time left is counted from it.
    Sample latest_;
    // When a figure last exceeded the one before it; none until one did.
    std::optional<Time> lastGrowth_;
};

// The hover line for a time left: "Full in about 3 days". Minutes under two hours (at least
// one), hours under two days, days beyond; the unit is chosen by the exact time and the count
// rounded to the nearest whole unit, halves up.
std::string fullInText(std::chrono::seconds left);
