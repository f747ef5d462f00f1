#include "about/letterrain.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

// Answers the rain's random questions from a script, in order (0 once it runs out), and
// notes every range it was asked for.
struct Script {
    std::deque<int> answers;
    std::vector<int> ranges;

    RandomSource source() {
        return [this](int range) {
            ranges.push_back(range);
            int answer = 0;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            EXPECT_LT(answer, range) << "scripted answer out of range";
            return answer;
        };
    }
    void add(std::initializer_list<int> more) { answers.insert(answers.end(), more); }
};

struct Op {
    bool erase = false;
    int column = 0;
    int row = 0;
    char letter = 0;
    RainColor color;
    bool operator==(const Op&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Op& op) {
    out << (op.erase ? "erase" : "letter") << " (" << op.column << "," << op.row << ")";
    if (!op.erase)
        out << " '" << op.letter << "' rgb(" << op.color.red << "," << op.color.green << ","
            << op.color.blue << ")";
    return out;
}

struct Recorder : RainSurface {
    std::vector<Op> ops;
    void eraseCell(int column, int row) override { ops.push_back({true, column, row, 0, {}}); }
    void drawLetter(int column, int row, char letter, RainColor color) override {
        ops.push_back({false, column, row, letter, color});
    }
    std::vector<Op> take() { return std::exchange(ops, {}); }
};

constexpr RainColor kBlack{0, 0, 0};

// A cell is 8 by 12 design pixels, scaled as every design size is (halves away from zero).
TEST(LetterRain, TheCellsScaleWithTheScreen) {
    const struct {
        int dpi, width, height;
    } cases[] = {{96, 8, 12}, {120, 10, 15}, {144, 12, 18}, {192, 16, 24}, {100, 8, 13}};
    for (const auto& c : cases) {
        LetterRain rain;
        rain.setDpi(c.dpi);
        EXPECT_EQ(rain.cellWidth(), c.width) << c.dpi;
        EXPECT_EQ(rain.cellHeight(), c.height) << c.dpi;
        rain.start(160, 120);
        EXPECT_EQ(rain.matrixWidth(), 160 / c.width) << c.dpi;
        EXPECT_EQ(rain.matrixHeight(), 120 / c.height) << c.dpi;
    }
}

TEST(LetterRain, EveryColumnGetsTwoDropsFromTheRandomSource) {
    Script script;
    for (int i = 0; i < 20; ++i)
        script.add({i % 5, i % 3, 80 + i});
    LetterRain rain(script.source());
    rain.start(87, 71); // a grid of 10 by 5 cells; the rest of a cell does not count

    EXPECT_EQ(rain.matrixWidth(), 10);
    EXPECT_EQ(rain.matrixHeight(), 5);
    EXPECT_EQ(rain.stepCount(), 0);
    ASSERT_EQ(rain.dropCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rain.drops()[i], (RainDrop{i % 10, i % 5, i % 3 + 1, 80 + i})) << "drop " << i;
    // Row below the grid's height, speed 1 to 3, brightness 0 to 99.
    for (std::size_t i = 0; i < script.ranges.size(); i += 3)
        EXPECT_EQ(std::vector<int>(script.ranges.begin() + i, script.ranges.begin() + i + 3),
                  (std::vector<int>{5, 3, 100}));
}

TEST(LetterRain, ASpeedThreeDropMovesEveryThirdStepWhileItsLetterChangesEveryStep) {
    Script script;
    // One column of 50 rows: drop 0 at row 5 with speed 3 and full brightness, drop 1 at
    // the top with speed 1.
    script.add({5, 2, 99, 0, 0, 0});
    LetterRain rain(script.source());
    rain.setLetters("omb");
    rain.start(8, 600);
    ASSERT_EQ(rain.dropCount(), 2);

    Recorder surface;
    const char letters[] = {'o', 'm', 'b', 'o', 'm', 'b', 'o'};
    const int headRows[] = {5, 6, 6, 6, 7, 7, 7};
    for (int step = 0; step < 7; ++step) {
        script.add({step % 3, 0}); // drop 0's letter, then drop 1's
        rain.step(surface);
        const auto ops = surface.take();
        // Drop 0 draws first: its erased cell, its trail, its head.
        ASSERT_GE(ops.size(), 3u);
        EXPECT_EQ(ops[1], (Op{false, 0, headRows[step] - 1, letters[step], trailColor(99)}));
        EXPECT_EQ(ops[2], (Op{false, 0, headRows[step], letters[step], headColor(99)}))
            << "step " << step;
    }
    EXPECT_EQ(rain.stepCount(), 7);
    EXPECT_EQ(rain.drops()[0].row, 8);
    EXPECT_EQ(rain.drops()[1].row, 7);
}

TEST(LetterRain, ADropPastTheBottomRestartsAtTheTopWithNewSpeedAndBrightness) {
    Script script;
    // A single column of 5 rows; both drops start on the last row at speed 1.
    script.add({4, 0, 60, 4, 0, 60});
    LetterRain rain(script.source());
    rain.setLetters("omb");
    rain.start(8, 60);

    Recorder surface;
    std::vector<int> heads;
    auto step = [&](std::initializer_list<int> answers) {
        script.add(answers);
        rain.step(surface);
        heads.push_back(surface.take()[2].row);
    };
    step({0, 0});
    step({0, 0});
    // Drop 0 leaves the grid after drawing its head on row 6 (one below the last, two
    // below the grid when the trail is counted); it restarts with speed 2, brightness 7.
    step({0, 1, 7, 0, 0, 0});
    EXPECT_EQ(heads, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(rain.drops()[0], (RainDrop{0, 0, 2, 7}));
    EXPECT_EQ(rain.drops()[1], (RainDrop{0, 0, 1, 0}));

    // At the top there is no trail: erase, then the head alone in the new colour.
    script.add({2, 0});
    rain.step(surface);
    const auto ops = surface.take();
    EXPECT_EQ(ops[0].erase, true);
    EXPECT_EQ(ops[1], (Op{false, 0, 0, 'b', headColor(7)}));
    EXPECT_EQ(rain.drops()[0].row, 0) << "speed 2 waits on odd steps";
}

TEST(LetterRain, ColoursFollowTheBrightness) {
    const struct {
        int brightness;
        RainColor head;
        RainColor trail;
    } cases[] = {
        {0, kBlack, kBlack},
        {1, {1, 2, 0}, kBlack},
        {50, {74, 127, 49}, {24, 42, 16}},
        {99, {148, 252, 98}, {49, 84, 32}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headColor(c.brightness), c.head) << c.brightness;
        EXPECT_EQ(trailColor(c.brightness), c.trail) << c.brightness;
    }
}

TEST(DrawDrop, ErasesFortyRowsAboveCountingRoundTheGrid) {
    const struct {
        int matrixHeight;
        int row;
        int erased;
    } cases[] = {
        {33, 10, 4},  // six rows above the head on a 33-row grid
        {33, 0, 28},  // round from the top to the bottom
        {33, 34, 28}, // the head one below the grid
        {60, 45, 5},  // a tall grid: truly forty rows above
        {5, 3, 5},    // a short grid wraps more than once
        {0, 1, 0},    // a grid without a whole row still ends
    };
    for (const auto& c : cases) {
        Recorder surface;
        drawDrop(surface, {3, c.row, 1, 99}, 'm', c.matrixHeight);
        ASSERT_FALSE(surface.ops.empty());
        EXPECT_EQ(surface.ops[0], (Op{true, 3, c.erased, 0, {}}))
            << "height " << c.matrixHeight << " row " << c.row;
        EXPECT_EQ(surface.ops.back(), (Op{false, 3, c.row, 'm', headColor(99)}));
    }
}

TEST(LetterRain, OnlyTheLettersOfOmbFallAndEachOfThemShows) {
    LetterRain rain;
    rain.setLetters("omb");
    rain.start(160, 120);
    Recorder surface;
    for (int i = 0; i < 20; ++i)
        rain.step(surface);
    std::set<char> letters;
    for (const Op& op : surface.ops)
        if (!op.erase)
            letters.insert(op.letter);
    EXPECT_EQ(letters, (std::set<char>{'o', 'm', 'b'}));
}

TEST(LetterRain, NoMoreThan5000Drops) {
    LetterRain rain([](int) { return 0; });
    rain.setLetters("omb");
    rain.start(8 * 3000, 120);
    ASSERT_EQ(rain.matrixWidth(), 3000);
    EXPECT_EQ(rain.dropCount(), 5000);
    EXPECT_EQ(rain.drops().back().column, 1999);
    rain.addDrop();
    EXPECT_EQ(rain.dropCount(), 5000);

    Recorder surface;
    rain.step(surface);
    EXPECT_EQ(std::count_if(surface.ops.begin(), surface.ops.end(),
                            [](const Op& op) { return op.erase; }),
              5000);
}

TEST(LetterRain, AResizeReseedsOnTheFirstGridAndTheStepsGoOnCounting) {
    Script script;
    LetterRain rain(script.source());
    rain.setLetters("omb");
    rain.start(80, 60);
    Recorder surface;
    for (int i = 0; i < 4; ++i)
        rain.step(surface);
    ASSERT_NE(rain.drops()[0].row, 0);

    rain.reseed();
    EXPECT_EQ(rain.matrixWidth(), 10);
    EXPECT_EQ(rain.matrixHeight(), 5);
    EXPECT_EQ(rain.dropCount(), 20);
    EXPECT_EQ(rain.drops()[0], (RainDrop{0, 0, 1, 0}));
    EXPECT_EQ(rain.stepCount(), 4);

    rain.start(7, 60); // narrower than a letter: no columns, nothing falls
    EXPECT_EQ(rain.stepCount(), 0);
    EXPECT_EQ(rain.dropCount(), 0);
    surface.ops.clear();
    rain.step(surface);
    EXPECT_TRUE(surface.ops.empty());
}

} // namespace
