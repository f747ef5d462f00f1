#pragma once

#include <QFont>

class QWidget;

// What every window of the Qt face shares to turn sizes designed at 96 dpi into its screen's
// pixels, and the fonts it sets by pixel size.

// The logical dots per inch of the screen `widget` is on (the primary screen's for none, or
// before it has one); 96 when there is no screen at all.
int screenDpi(const QWidget* widget = nullptr);
// Design pixels at 96 per inch to the pixels of `widget`'s screen.
int scaled(const QWidget* widget, int designPixels);
// `family` at a size in pixels, which is how the windows were designed.
QFont pixelFont(const char* family, int pixels, bool bold = false);
