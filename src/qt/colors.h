#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

class QWidget;

// A colour in the Windows layout (red in the low byte; FF000000 + n the desktop's system
// colour n) as Qt's, and back (always a plain colour).
QColor toQColor(std::uint32_t color);
std::uint32_t toColorValue(const QColor& color);

// Gives one colour role of a widget's palette a new colour.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
