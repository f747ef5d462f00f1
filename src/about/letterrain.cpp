/*
 * Runs the letter rain on a grid of letter cells. setDpi fixes the cell size, start records the
 * outer size, and reseed divides that size into columns and rows, then places two drops per column
 * with a random row, speed and brightness. Each step draws every drop through drawDrop and moves a
 * drop down one row when the step count is a multiple of its speed. A drop that passes the bottom
 * restarts at the top with a new speed and brightness.
 */
#include "about/letterrain.h"

#include "ui/windowrules.h"

#include <algorithm>
#include <memory>
#include <random>

namespace {

RainColor green(int b) {
    // Turns one strength b from 0 to 255 into a green with some red and blue; b = 255 gives {150,
    // 255, 100}.
    return {b * 150 / 255, b, b * 100 / 255};
}

int strength(int brightness) {
    // Maps brightness 0 to 99 onto 0 to 252: 99 * 255 / 100 = 252 with integer division.
    return brightness * 255 / 100;
}

} // namespace

RainColor headColor(int brightness) {
    return green(strength(brightness));
}

RainColor trailColor(int brightness) {
    // For brightness 99 the trail gets 252 / 3 = 84, which gives {49, 84, 32}.
    return green(strength(brightness) / 3);
}

RandomSource systemRandom() {
    // One engine, seeded once, is shared through the shared_ptr by every copy of the returned
    // function, so all copies draw from one sequence.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int range) {
        if (range <= 0)
            return 0;
        return std::uniform_int_distribution<int>(0, range - 1)(*engine);
    };
}

void drawDrop(RainSurface& surface, const RainDrop& drop, char letter, int matrixHeight) {
    // The tail is erased well above the head, so a long green streak stays behind each
    // drop; on a short grid the count wraps round from the top to the bottom.
    int e = drop.row - 40;
    // With row 5 and matrixHeight 20, e goes -35, then -14, then 7.
    while (e < 0)
        e += matrixHeight + 1;
    surface.eraseCell(drop.column, e);
    // Row 0 has no row above it, so a drop at the top draws only its head.
    if (drop.row > 0)
        surface.drawLetter(drop.column, drop.row - 1, letter, trailColor(drop.brightness));
    surface.drawLetter(drop.column, drop.row, letter, headColor(drop.brightness));
}

LetterRain::LetterRain(RandomSource random) : random_(std::move(random)) {}

int LetterRain::random(int range) const {
    return range > 0 ? random_(range) : 0;
}

void LetterRain::setDpi(int dpi) {
    // At least 1, so the divisions by the cell size in reseed never divide by zero.
    cellWidth_ = std::max(1, scaleDimension(kCharWidth, dpi));
    cellHeight_ = std::max(1, scaleDimension(kCharHeight, dpi));
}

void LetterRain::start(int outerWidth, int outerHeight) {
    stepCount_ = 0;
    bitmapWidth_ = outerWidth;
    bitmapHeight_ = outerHeight;
    reseed();
}

void LetterRain::reseed() {
    // Only whole cells count: an outer width of 100 with 8-pixel cells gives 12 columns.
    matrixWidth_ = bitmapWidth_ / cellWidth_;
    matrixHeight_ = bitmapHeight_ / cellHeight_;
    seedDrops();
}

void LetterRain::seedDrops() {
    drops_.clear();
    for (int i = 0; i < 2 * matrixWidth_; ++i)
        addDrop();
}

void LetterRain::addDrop() {
    // With no columns there is nowhere to put a drop, and the modulo below would divide by zero.
    if (dropCount() >= kMaxDrops || matrixWidth_ <= 0)
        return;
    RainDrop drop;
    drop.column = dropCount() % matrixWidth_;
    drop.row = random(matrixHeight_);
    // Speeds run from 1 to 3.
    drop.speed = random(3) + 1;
    drop.brightness = random(100);
    drops_.push_back(drop);
}

void LetterRain::step(RainSurface& surface) {
    const int letterCount = static_cast<int>(letters_.size());
    for (RainDrop& drop : drops_) {
        // Without letters nothing is drawn, but the drops still move.
        if (letterCount > 0)
            drawDrop(surface, drop, letters_[static_cast<std::size_t>(random(letterCount))],
                     matrixHeight_);
        // A speed-2 drop moves on even steps only; a speed-1 drop moves on every step.
        if (stepCount_ % drop.speed == 0) {
            ++drop.row;
            // Rows reach matrixHeight + 1 before the drop starts again at row 0.
            if (drop.row > matrixHeight_ + 1) {
                drop.row = 0;
                drop.speed = random(3) + 1;
                drop.brightness = random(100);
            }
        }
    }
    // After years of ticking the count runs over into the negatives, as a 32-bit counter
    // does, rather than into undefined behaviour.
    stepCount_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(stepCount_) + 1u);
}
