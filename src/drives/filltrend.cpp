#include "drives/filltrend.h"

#include <algorithm>
#include <cmath>

bool FillTrend::note(Time now, std::int64_t used) {
    if (count_ > 0) {
        if (now < latest_.time)
            return false;
        if (used > latest_.used)
            lastGrowth_ = now;
    }
    latest_ = {now, used};
    if (count_ > 0 && now < at(count_ - 1).time + kSampleEvery)
        return false;
    while (count_ > 0 && at(0).time < now - kSpan) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    // Unreachable with samples a minute apart; kept so that no order of calls can overrun.
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    samples_[(first_ + count_) % kCapacity] = {now, used};
    ++count_;
    return true;
}

std::optional<double> FillTrend::slope(std::size_t from) const {
    const std::size_t n = count_ - from;
    if (n < 2)
        return std::nullopt;
    // Times and sizes relative to the newest sample keep the sums small enough for a double
    // to hold them exactly on any real volume.
    const Sample& newest = at(count_ - 1);
    double meanT = 0;
    double meanU = 0;
    for (std::size_t i = from; i < count_; ++i) {
        meanT += std::chrono::duration<double>(at(i).time - newest.time).count();
        meanU += static_cast<double>(at(i).used - newest.used);
    }
    meanT /= static_cast<double>(n);
    meanU /= static_cast<double>(n);
    double sumTT = 0;
    double sumTU = 0;
    for (std::size_t i = from; i < count_; ++i) {
        const double t = std::chrono::duration<double>(at(i).time - newest.time).count() - meanT;
        const double u = static_cast<double>(at(i).used - newest.used) - meanU;
        sumTT += t * t;
        sumTU += t * u;
    }
    if (sumTT <= 0)
        return std::nullopt;
    return sumTU / sumTT;
}

std::optional<std::chrono::seconds> FillTrend::timeToFull(std::int64_t total) const {
    if (count_ < 2 || at(count_ - 1).time - at(0).time < kLeastSpan)
        return std::nullopt;
    if (!lastGrowth_ || latest_.time - *lastGrowth_ >= kStalledAfter)
        return std::nullopt;
    const std::optional<double> hour = slope(0);
    if (!hour || *hour <= 0)
        return std::nullopt;
    std::size_t recent = 0;
    while (at(recent).time < at(count_ - 1).time - kRecentSpan)
        ++recent;
    const std::optional<double> lately = slope(recent);
    if (!lately || *lately <= 0)
        return std::nullopt;
    // From the volume's figure now: the line's own value at its newest sample runs ahead of a
    // volume that has slowed down, and that sample may be most of a minute old.
    const double left = static_cast<double>(total - latest_.used) / *hour;
    if (!(left > 0) || left > std::chrono::duration<double>(kFarthest).count())
        return std::nullopt;
    return std::chrono::seconds(std::llround(left));
}

std::string fullInText(std::chrono::seconds left) {
    using namespace std::chrono;
    // Whole units, halves up, in integer arithmetic.
    const auto rounded = [&](seconds unit) { return (left + unit / 2) / unit; };
    const auto phrase = [](std::int64_t count, const char* unit) {
        return "Full in about " + std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
    };
    if (left < hours(2))
        return phrase(std::max<std::int64_t>(1, rounded(minutes(1))), "minute");
    if (left < hours(48))
        return phrase(rounded(hours(1)), "hour");
    return phrase(rounded(hours(24)), "day");
}
