#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The about window's rain of falling letters, without a window: the window hands in its
// outer size and a surface, and draws exactly what the rain asks for.

// One falling column head.
struct RainDrop {
    std::int32_t column = 0;
    std::int32_t row = 0;        // 0 to matrixHeight + 1
    std::int32_t speed = 1;      // moves down one row on every speed-th step
    std::int32_t brightness = 0; // 0 to 99
    bool operator==(const RainDrop&) const = default;
};

struct RainColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RainColor&) const = default;
};

// The head letter's green, and the trail's at a third of its strength.
RainColor headColor(int brightness);
RainColor trailColor(int brightness);

// A whole number from 0 to range - 1; 0 when range is not positive.
using RandomSource = std::function<int(int range)>;
RandomSource systemRandom();

// Where the rain draws, in letter cells of LetterRain::cellWidth() by cellHeight() pixels.
class RainSurface {
public:
    virtual ~RainSurface() = default;
    // Fills the cell with the black background.
    virtual void eraseCell(int column, int row) = 0;
    // Draws one letter in `color` on the black background, replacing what stood there.
    virtual void drawLetter(int column, int row, char letter, RainColor color) = 0;
};

// One drop's drawing for this step: erases the cell 40 rows above the head (counting round
// from the grid's top to its bottom), then draws the trail one row above and the head.
void drawDrop(RainSurface& surface, const RainDrop& drop, char letter, int matrixHeight);

class LetterRain {
public:
    static constexpr int kMaxDrops = 5000;
    // A letter's cell in design pixels (96 per inch); its font is as many pixels high as the
    // cell.
    static constexpr int kCharWidth = 8;
    static constexpr int kCharHeight = 12;

    explicit LetterRain(RandomSource random = systemRandom());
    void setRandom(RandomSource random) { random_ = std::move(random); }

    // The letters that fall.
    const std::string& letters() const { return letters_; }
    void setLetters(std::string letters) { letters_ = std::move(letters); }

    // The cells, and with them the letters, scale with the screen as the window does; the
    // grid follows at the next start or reseed.
    void setDpi(int dpi);
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }

    // Starts counting steps afresh and takes the grid from the window's outer size.
    void start(int outerWidth, int outerHeight);
    // Reseeds the drops on the grid taken at the start; the step count goes on.
    void reseed();
    void seedDrops();
    void addDrop();
    // Draws every drop and moves those whose turn it is.
    void step(RainSurface& surface);

    int matrixWidth() const { return matrixWidth_; }
    int matrixHeight() const { return matrixHeight_; }
    int bitmapWidth() const { return bitmapWidth_; }
    int bitmapHeight() const { return bitmapHeight_; }
    std::int32_t stepCount() const { return stepCount_; }
    int dropCount() const { return static_cast<int>(drops_.size()); }
    const std::vector<RainDrop>& drops() const { return drops_; }

private:
    int random(int range) const;

    RandomSource random_;
    std::string letters_;
    std::vector<RainDrop> drops_;
    int cellWidth_ = kCharWidth;
    int cellHeight_ = kCharHeight;
    int matrixWidth_ = 0;
    int matrixHeight_ = 0;
    int bitmapWidth_ = 0;
    int bitmapHeight_ = 0;
    std::int32_t stepCount_ = 0;
};
