#pragma once

#include <QFont>

class QAbstractSpinBox;
class QString;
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
// Shrinks `widget`'s font a pixel at a time, down to 8, until `text` is at most `width`
// pixels wide in it: Tahoma is rarely installed here, and a wider stand-in would be cut off.
void fitFont(QWidget* widget, const QString& text, int width);
// The room a number box has for its text, in pixels across.
int numberRoom(const QAbstractSpinBox* box);
// Centres the top-level `window` on the screen of `owner`, the window it belongs to (the
// gadget, for the windows its menu opens), or on the primary screen without one.
void centreOnScreenOf(QWidget* window, const QWidget* owner = nullptr);
