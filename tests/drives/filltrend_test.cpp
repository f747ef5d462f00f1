#include "drives/filltrend.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

constexpr std::int64_t kMB = 1048576;
constexpr std::int64_t kTotal = 100000 * kMB;
const FillTrend::Time kStart{hours(1000)};

// Feeds `used(minute)` every ten seconds for `span`, as the refresh would every second.
FillTrend fed(const std::function<double(double)>& used, seconds span) {
    FillTrend trend;
    for (seconds t{0}; t <= span; t += seconds(10))
        trend.note(kStart + t, static_cast<std::int64_t>(used(duration<double>(t).count() / 60) *
                                                         static_cast<double>(kMB)));
    return trend;
}

struct Series {
    const char* name;
    std::function<double(double)> usedMB; // by minute
    seconds span;
    // Expected time left; none when no line is expected.
    std::optional<minutes> left;
    // How far off the estimate may be, as a share of it.
    double tolerance = 0;
};

} // namespace

TEST(FillTrend, ReadsTheLastHoursPaceOrSaysNothing) {
    const Series table[] = {
        // 10 MB a minute from 50 000 MB: after 60 minutes 49 400 MB are left.
        {"steady growth", [](double m) { return 50000 + 10 * m; }, minutes(60), minutes(4940)},
        // The same, a sample jumping 300 MB above and below the line by turns; the last is
        // below it, so 49 700 MB are left now.
        {"noise on steady growth",
         [](double m) { return 50000 + 10 * m + (static_cast<int>(m) % 2 ? 300 : -300); },
         minutes(60), minutes(4970), 0.03},
        {"noise on a flat volume",
         [](double m) { return 50000 + (static_cast<int>(m) % 2 ? 300 : -300); }, minutes(60),
         std::nullopt},
        {"a burst then quiet", [](double m) { return 50000 + 1000 * std::min(m, 10.0); },
         minutes(60), std::nullopt},
        // Quiet first, filling at 100 MB a minute for the last quarter hour: the estimate
        // follows the hour's line (16 MB a minute), not the last minutes' pace, from the
        // 48 500 MB left now.
        {"quiet then filling", [](double m) { return 50000 + 100 * std::max(0.0, m - 45); },
         minutes(60), minutes(3017), 0.001},
        // Filling until four minutes ago: the hour's line (9.85 MB a minute) from the 49 440 MB
        // left now.
        {"stopped four minutes ago", [](double m) { return 50000 + 10 * std::min(m, 56.0); },
         minutes(60), minutes(5021), 0.001},
        // Five minutes without growth: the volume has stopped, whatever the hour's line says.
        {"stopped five minutes ago", [](double m) { return 50000 + 10 * std::min(m, 55.0); },
         minutes(60), std::nullopt},
        {"shrinking", [](double m) { return 60000 - 10 * m; }, minutes(60), std::nullopt},
        {"not changing", [](double) { return 60000.0; }, minutes(60), std::nullopt},
        {"under ten minutes of samples", [](double m) { return 50000 + 10 * m; },
         minutes(9) + seconds(50), std::nullopt},
        {"ten minutes of samples", [](double m) { return 50000 + 10 * m; }, minutes(10),
         minutes(4990)},
        // 1 MB a minute leaves 49 940 minutes, beyond thirty days (43 200 minutes).
        {"beyond thirty days", [](double m) { return 50000 + m; }, minutes(60), std::nullopt},
        {"just within thirty days", [](double m) { return 50000 + 1.2 * m; }, minutes(60),
         minutes(41607), 0.001},
        {"already full", [](double m) { return 100000 + m; }, minutes(60), std::nullopt},
    };
    for (const Series& s : table) {
        SCOPED_TRACE(s.name);
        const std::optional<seconds> left = fed(s.usedMB, s.span).timeToFull(kTotal);
        ASSERT_EQ(left.has_value(), s.left.has_value());
        if (!s.left)
            continue;
        const double expected = duration<double>(*s.left).count();
        EXPECT_NEAR(static_cast<double>(left->count()), expected, expected * s.tolerance + 1);
    }
}

// Filling at 1 MiB every 15 s for ten minutes and stopping, as a small volume might.
TEST(FillTrend, CountsFromTheFiguresNowAndForgetsAVolumeThatStopped) {
    constexpr std::int64_t kSmall = 64 * kMB;
    FillTrend trend;
    const auto used = [](seconds t) { return (10 + std::min<std::int64_t>(t / 15s, 43)) * kMB; };
    for (seconds t{0}; t <= 10min; t += 5s)
        trend.note(kStart + t, used(t));
    // 4 MiB a minute, 14 MiB left: three and a half minutes.
    EXPECT_EQ(trend.timeToFull(kSmall), seconds(210));
    // Between samples the time left follows the figures: 11 MiB left at 10:45.
    for (seconds t = 10min + 5s; t <= 10min + 45s; t += 5s)
        EXPECT_FALSE(trend.note(kStart + t, used(t)));
    EXPECT_EQ(trend.timeToFull(kSmall), seconds(165));
    // Still for a while, the pace stands; still for five minutes, there is no forecast.
    seconds t = 10min + 45s;
    for (; t < 15min + 45s; t += 5s)
        trend.note(kStart + t, used(t));
    EXPECT_TRUE(trend.timeToFull(kSmall).has_value());
    for (; t <= 18min + 45s; t += 5s) {
        trend.note(kStart + t, used(t));
        EXPECT_EQ(trend.timeToFull(kSmall), std::nullopt) << t.count() << " s";
    }
    // Growing again brings it back.
    trend.note(kStart + t, used(t) + kMB);
    EXPECT_TRUE(trend.timeToFull(kSmall).has_value());
}

TEST(FillTrend, KeepsOneSampleAMinuteOfTheLastHourOnly) {
    // Two hours at 100 MB a minute, then one at 10 MB a minute.
    const FillTrend trend =
        fed([](double m) { return m < 120 ? 10000 + 100 * m : 22000 + 10 * (m - 120); }, hours(3));
    // Samples a minute apart over an hour, both ends counted.
    EXPECT_EQ(trend.sampleCount(), 61u);
    // Only the slower last hour counts: 22 600 MB used, 77 400 MB left at 10 MB a minute.
    EXPECT_EQ(trend.timeToFull(kTotal), seconds(minutes(7740)));

    FillTrend early;
    EXPECT_TRUE(early.note(kStart, 1));
    EXPECT_FALSE(early.note(kStart + seconds(59), 2));
    EXPECT_FALSE(early.note(kStart - minutes(5), 3));
    EXPECT_TRUE(early.note(kStart + minutes(1), 4));
    EXPECT_EQ(early.sampleCount(), 2u);
}

TEST(FillTrend, SaysTheTimeLeftInTheUnitThatSuitsIt) {
    const std::pair<seconds, const char*> table[] = {
        {seconds(0), "Full in about 1 minute"},
        {seconds(89), "Full in about 1 minute"},
        {seconds(90), "Full in about 2 minutes"},
        {minutes(119) + seconds(29), "Full in about 119 minutes"},
        {minutes(119) + seconds(30), "Full in about 120 minutes"},
        {hours(2), "Full in about 2 hours"},
        {hours(2) + minutes(29) + seconds(59), "Full in about 2 hours"},
        {hours(2) + minutes(30), "Full in about 3 hours"},
        {hours(47) + minutes(59), "Full in about 48 hours"},
        {hours(48), "Full in about 2 days"},
        {hours(60), "Full in about 3 days"},
        {hours(30 * 24), "Full in about 30 days"},
    };
    for (const auto& [left, text] : table)
        EXPECT_EQ(fullInText(left), text) << left.count() << " s";
}
