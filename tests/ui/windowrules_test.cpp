/*
 * Checks the window rules as plain functions over numbers, without any window: DPI scaling with
 * MulDiv rounding, font point and pixel conversion, and the full stop added to error texts. Most
 * cases concern geometry: where outerBox puts a window from a stored placement, the frame's
 * extents and a screen layout; how afterScreensChange moves it when screens change; which screen
 * screenOf picks; and how withClientHeight resizes it. The last tests drive DragRule, which turns
 * pointer moves into window positions relative to the previous pointer position.
 */
#include "ui/windowrules.h"

#include <gtest/gtest.h>

namespace {

// scaleDimension gives x*dpi/96, rounded half away from zero. For example, 50 at 120 dpi is
// 6000/96 = 62.5, which becomes 63, and -50 becomes -63. 62 at 120 is 77.5, which becomes 78, and
// 5 at 115 is 5.99, which becomes 6.
TEST(ScaleDimension, RoundsAsMulDivDoes) {
    const struct {
        int x, dpi, expected;
    } cases[] = {
        {50, 96, 50},  {50, 120, 63},   {50, 144, 75}, {50, 192, 100},  {355, 120, 444},
        {62, 120, 78}, {3, 120, 4},     {1, 144, 2},   {-50, 120, -63}, {0, 192, 0},
        {62, 144, 93}, {355, 144, 533}, {11, 120, 14}, {5, 115, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleDimension(c.x, c.dpi), c.expected) << c.x << " at " << c.dpi << " dpi";
    // mulDiv reports failure as -1, both for a zero divisor and for a result past int: 0x40000000
    // times 4 is 2^32.
    EXPECT_EQ(mulDiv(1, 1, 0), -1);
    EXPECT_EQ(mulDiv(0x40000000, 4, 1), -1) << "overflow";
}

// fontPixels is points*dpi/72 rounded: 8 pt at 96 dpi is 10.67, giving 11, and at 120 it is 13.33,
// giving 13. 1 pt at 24 dpi would round to 0 and is raised to 1. Zero or negative points use
// designPixels scaled by dpi/96, so 11 at 192 gives 22. fontPoints goes back: 11 px at 96 is 8.25,
// giving 8.
TEST(FontPixels, PointsAtTheScreensResolutionAndTheDesignSizeForNothing) {
    const struct {
        int points, dpi, designPixels, pixels;
    } cases[] = {
        {8, 96, 11, 11},   {8, 120, 11, 13},
        {12, 192, 11, 32}, {1, 24, 11, 1},    // never less than a pixel
        {0, 96, 11, 11},   {-3, 192, 11, 22}, // nothing or less: the design size, scaled
    };
    for (const auto& c : cases)
        EXPECT_EQ(fontPixels(c.points, c.dpi, c.designPixels), c.pixels)
            << c.points << " pt at " << c.dpi << " dpi";
    EXPECT_EQ(fontPoints(11, 96), 8);
    EXPECT_EQ(fontPoints(32, 192), 12);
}

// The cases put the cut between '.' (46), which gets no stop, and '/' (47), which gets one.
// Endings '!', '-' and a space (all below '.') stay as they are, while a digit and 'ü' get the
// stop. An empty text stays empty.
TEST(ErrorReportText, AddsAFullStopUnlessTheLastCharacterIsAtMostOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Unable to write to /x/settings.ini", "Unable to write to /x/settings.ini."},
        {"Already stopped.", "Already stopped."},
        {"Bang!", "Bang!"},
        {"ends in a dash -", "ends in a dash -"},
        {"ends in a space ", "ends in a space "},
        {"ends in a slash/", "ends in a slash/."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in ü", "ends in ü."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorReportText(c.in), c.out);
}

// outerBox takes the placement, the client size 355 x 62, a minimum client height, the frame and
// the screens. The default puts the window in the work area's bottom-right corner: with no frame,
// 1280-355 = 925 and 800-62 = 738. This frame adds 2 to the width and 25 to the height, so the
// window is 357 x 87 at 923, 713. A bottom panel lifts it to 770-62 = 708. Stored sizes count as
// outer (400 x 300 sits at 880, 500), and stored places are kept even at top -20 or under a top
// panel.
TEST(OuterBox, TheFrameCountsInPlaceAndSize) {
    const ScreenBox screen{0, 0, 1280, 800};
    const ScreenBox panelOnTop{0, 30, 1280, 770};
    const FrameExtents none;
    const FrameExtents openbox{1, 20, 1, 5};
    const struct {
        const char* name;
        OuterPlacement placement;
        FrameExtents frame;
        ScreenBox workArea;
        ScreenBox expected;
    } cases[] = {
        {"default, no frame", {}, none, screen, {925, 738, 355, 62}},
        {"default, framed", {}, openbox, screen, {923, 713, 357, 87}},
        {"a panel takes the top strip", {}, openbox, panelOnTop, {923, 713, 357, 87}},
        {"a panel on the left", {}, none, {40, 0, 1240, 800}, {925, 738, 355, 62}},
        {"a panel at the bottom", {}, none, {0, 0, 1280, 770}, {925, 708, 355, 62}},
        {"stored size is outer", {{}, {}, 400, 300}, openbox, screen, {880, 500, 400, 300}},
        {"stored place is outer", {100, -20, {}, {}}, openbox, screen, {100, -20, 357, 87}},
        {"all stored", {5, 6, 400, 300}, openbox, panelOnTop, {5, 6, 400, 300}},
    };
    // Each case's layout is one screen, the full 1280 x 800 box paired with that case's work area.
    for (const auto& c : cases)
        EXPECT_EQ(outerBox(c.placement, 355, 62, 0, c.frame, {{screen, c.workArea}}), c.expected)
            << c.name;
}

// A window whose client must be taller than the stored height leaves it (rows that would
// otherwise be hidden) gets the height it needs, its bottom edge kept where it sits on the
// work area's, else its top.
TEST(OuterBox, AStoredHeightTooSmallForTheClientIsRaised) {
    const ScreenBox panelOnTop{0, 30, 1280, 770};
    const FrameExtents openbox{1, 20, 1, 5};
    const struct {
        const char* name;
        OuterPlacement placement;
        int minClientHeight;
        ScreenBox expected;
    } cases[] = {
        {"stored height enough", {100, 200, 400, 300}, 275, {100, 200, 400, 300}},
        {"stored height short, top kept", {100, 200, 400, 300}, 276, {100, 200, 400, 301}},
        {"stored at the bottom, bottom kept", {100, 500, 400, 300}, 400, {100, 375, 400, 425}},
        {"default place, bottom kept", {{}, {}, 400, 230}, 250, {880, 525, 400, 275}},
        {"default size is enough", {}, 62, {923, 713, 357, 87}},
    };
    // This frame takes 25 from the outer height, so a stored 300 holds a 275-pixel client. 276
    // needs 301, with the top kept at 200. At 500 the bottom touches the work area's bottom
    // (30+770 = 800), so 400 needs 425, and the top becomes 800-425 = 375. The default place with
    // a stored 400 x 230 needs 275 and sits at 880, 525.
    for (const auto& c : cases)
        EXPECT_EQ(outerBox(c.placement, 355, 62, c.minClientHeight, openbox,
                           {{{0, 0, 1280, 800}, panelOnTop}}),
                  c.expected)
            << c.name;
}

// A place on any screen is kept, a half-hidden one too; a place that no screen shows (its
// screen is gone) comes onto the nearest screen's work area, whole, moved the least way.
TEST(OuterBox, APlaceOnNoScreenComesWholeOntoTheNearest) {
    const FrameExtents openbox{1, 20, 1, 5}; // 357 x 87 outer by default
    const ScreenArea primary{{0, 0, 1280, 800}, {0, 30, 1280, 770}};
    const ScreenArea right{{1280, 0, 1280, 800}, {1280, 0, 1280, 800}};
    const ScreenArea below{{0, 800, 1280, 800}, {0, 800, 1280, 770}};
    // A primary screen that is not the top-left one: the default place is still its.
    const ScreenArea primaryOnTheRight{{1280, 0, 1280, 800}, {1280, 30, 1280, 770}};
    const ScreenArea left{{0, 0, 1280, 800}, {0, 0, 1280, 800}};
    // The cases list the primary screen first; its work area fixes the default place.
    const struct {
        const char* name;
        OuterPlacement placement;
        ScreenLayout screens;
        ScreenBox expected;
    } cases[] = {
        {"on a second screen to the right",
         {1500, 200, {}, {}},
         {primary, right},
         {1500, 200, 357, 87}},
        {"on a second screen below", {100, 1000, {}, {}}, {primary, below}, {100, 1000, 357, 87}},
        {"half off the only screen", {1100, 760, {}, {}}, {primary}, {1100, 760, 357, 87}},
        {"one pixel on the screen", {1279, -86, {}, {}}, {primary}, {1279, -86, 357, 87}},
        {"right of and above the only screen", {2000, -500, {}, {}}, {primary}, {923, 30, 357, 87}},
        {"just right of the only screen", {1280, 300, {}, {}}, {primary}, {923, 300, 357, 87}},
        {"left of it", {-900, 300, {}, {}}, {primary}, {0, 300, 357, 87}},
        {"below it, under a panel's strip", {100, 900, {}, {}}, {primary}, {100, 713, 357, 87}},
        {"far right of two: onto the second",
         {3000, 100, {}, {}},
         {primary, right},
         {2203, 100, 357, 87}},
        {"below two, nearer the second",
         {2000, 1000, {}, {}},
         {primary, right},
         {2000, 713, 357, 87}},
        {"larger than the work area", {5000, 5000, 1400, 900}, {primary}, {0, 30, 1400, 900}},
        {"default place on the primary", {}, {primaryOnTheRight, left}, {2203, 713, 357, 87}},
        {"stored left only, top default",
         {1500, {}, {}, {}},
         {primary, right},
         {1500, 713, 357, 87}},
    };
    // Being on a screen counts the screen's box: 1279, -86 overlaps it by one pixel and is kept. A
    // place on no screen is clamped into the nearest work area. For example, 2000, -500 becomes
    // 1280-357 = 923 and 30, and 3000 on two screens becomes 2560-357 = 2203. A box larger than
    // the work area goes to its top-left, 0, 30. With only the left stored, the top is the default
    // 713.
    for (const auto& c : cases)
        EXPECT_EQ(outerBox(c.placement, 355, 62, 0, openbox, c.screens), c.expected) << c.name;
    // Without screens (none known yet) nothing is moved.
    EXPECT_EQ(outerBox({-5000, 7, {}, {}}, 355, 62, 0, openbox, {}),
              (ScreenBox{-5000, 7, 357, 87}));
}

// A screen that goes takes the window along onto the nearest screen left, whole; screens
// that change elsewhere leave it where it is.
TEST(AfterScreensChange, TheWindowOfAScreenThatWentComesWholeOntoTheNearest) {
    const ScreenArea left{{0, 0, 1280, 800}, {0, 0, 1280, 770}};
    const ScreenArea right{{1280, 0, 1280, 800}, {1280, 0, 1280, 800}};
    const ScreenArea wider{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}};
    const ScreenArea below{{0, 800, 1280, 800}, {0, 800, 1280, 800}};
    const struct {
        const char* name;
        ScreenBox outer;
        ScreenLayout before;
        ScreenLayout after;
        ScreenBox expected;
    } cases[] = {
        {"the right screen goes", {1500, 300, 357, 87}, {left, right}, {left}, {923, 300, 357, 87}},
        {"mostly on the one that goes",
         {1200, 720, 357, 87},
         {left, right},
         {left},
         {923, 683, 357, 87}},
        {"on the screen that stays",
         {100, 300, 357, 87},
         {left, right},
         {left},
         {100, 300, 357, 87}},
        {"partly on the one that stays",
         {1000, 300, 357, 87},
         {left, right},
         {left},
         {1000, 300, 357, 87}},
        {"a screen comes", {100, 300, 357, 87}, {left}, {left, right}, {100, 300, 357, 87}},
        {"its screen grows",
         {1500, 900, 357, 87},
         {left, right},
         {left, wider},
         {1500, 900, 357, 87}},
        {"the screen below goes", {100, 1500, 357, 87}, {left, below}, {left}, {100, 683, 357, 87}},
        {"the primary goes", {100, 300, 357, 87}, {left, right}, {right}, {1280, 300, 357, 87}},
    };
    // The window moves only where the screen holding it is gone. 1200, 720 lies mostly on the
    // right screen (277 of its 357 pixels), so it moves to x 923, and its bottom 807 is pulled
    // above 770, giving y 683. 1000, 300 lies mostly on the left screen and stays. When the screen
    // at 1280, 0 grows, the window below its old box is not moved.
    for (const auto& c : cases)
        EXPECT_EQ(afterScreensChange(c.outer, c.before, c.after), c.expected) << c.name;
}

TEST(ScreenOf, TheScreenShowingMostElseTheNearest) {
    const ScreenLayout screens{{{0, 0, 1280, 800}, {0, 0, 1280, 770}},
                               {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1050}}};
    const struct {
        const char* name;
        ScreenBox outer;
        std::size_t expected;
    } cases[] = {
        {"wholly on the first", {100, 100, 300, 80}, 0},
        {"more on the second", {1200, 100, 300, 80}, 1},
        {"more on the first", {1000, 100, 300, 80}, 0},
        {"below the first, off both", {100, 900, 300, 80}, 0},
        {"below the second's reach", {2000, 1200, 300, 80}, 1},
    };
    // For 1200, 100 at width 300, 80 pixels fall on the first screen and 220 on the second, so the
    // second is picked. A box on neither screen gets the nearest one: 100, 900 is 100 below the
    // first, and 2000, 1200 is 120 below the second.
    for (const auto& c : cases)
        EXPECT_EQ(screenOf(c.outer, screens), &screens[c.expected]) << c.name;
    // An empty layout has no screen to give.
    EXPECT_EQ(screenOf({0, 0, 1, 1}, {}), nullptr);
}

TEST(WithClientHeight, AWindowOnTheWorkAreasBottomGrowsUpwardAnyOtherDownward) {
    const ScreenBox panelAtBottom{0, 0, 1280, 770};
    const FrameExtents xfwm{4, 26, 4, 4};
    const struct {
        const char* name;
        ScreenBox outer;
        int clientHeight;
        ScreenBox expected;
    } cases[] = {
        {"on the bottom, growing", {900, 560, 365, 210}, 250, {900, 490, 365, 280}},
        {"on the bottom, shrinking", {900, 560, 365, 210}, 100, {900, 640, 365, 130}},
        {"a pixel above it", {900, 559, 365, 210}, 250, {900, 559, 365, 280}},
        {"below it, partly off the work area", {900, 600, 365, 210}, 100, {900, 600, 365, 130}},
        {"at the top", {0, 0, 365, 210}, 250, {0, 0, 365, 280}},
        {"no rows at all", {900, 560, 365, 210}, 0, {900, 740, 365, 30}},
    };
    // This frame adds 30 to the client height. At 560 the box ends at 770, the work area's bottom,
    // so a client of 250 makes it 280 tall, growing up to a top of 490. One pixel higher, or lower
    // past that bottom, keeps the top instead. A client of 0 leaves the 30 pixels of frame, at
    // 740.
    for (const auto& c : cases)
        EXPECT_EQ(withClientHeight(c.outer, c.clientHeight, xfwm, panelAtBottom), c.expected)
            << c.name;
    // Without a frame the client is the window.
    EXPECT_EQ(withClientHeight({0, 670, 355, 100}, 150, {}, panelAtBottom),
              (ScreenBox{0, 620, 355, 150}));
}

// Left and Middle presses start a drag and return true, while Right returns false. move adds the
// pointer's step since the last pointer position to the given window position. From 500, 400 to
// 510, 395 the step is 10, -5, giving 110, 95. From there to 530, 395 the step is 20, 0. After
// release, move gives nothing.
TEST(DragRule, StepsAreRelativeToTheLastPointerPosition) {
    DragRule drag;
    EXPECT_FALSE(drag.move({10, 10}, {100, 100})) << "no drag before a press";

    EXPECT_TRUE(drag.press(DragRule::Button::Left, {500, 400}));
    EXPECT_EQ(drag.move({510, 395}, {100, 100}), (DragRule::Point{110, 95}));
    EXPECT_EQ(drag.move({530, 395}, {110, 95}), (DragRule::Point{130, 95}));
    EXPECT_TRUE(drag.isDragging());
    drag.release();
    EXPECT_FALSE(drag.move({600, 600}, {130, 95}));

    EXPECT_TRUE(drag.press(DragRule::Button::Middle, {0, 0}));
    EXPECT_EQ(drag.move({-5, 3}, {0, 0}), (DragRule::Point{-5, 3}));
    drag.release();

    EXPECT_FALSE(drag.press(DragRule::Button::Right, {0, 0}));
    EXPECT_FALSE(drag.isDragging());
}

// The right press neither ends the drag nor moves its anchor. The step from 10, 10 to 12, 10 is 2,
// 0; with the anchor at 50, 50 it would be -38, -40.
TEST(DragRule, RightPressDuringADragNeitherStartsNorEndsIt) {
    DragRule drag;
    drag.press(DragRule::Button::Left, {10, 10});
    drag.press(DragRule::Button::Right, {50, 50});
    EXPECT_EQ(drag.move({12, 10}, {0, 0}), (DragRule::Point{2, 0}));
}

} // namespace
