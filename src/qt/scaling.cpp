/*
 * Fits widgets to their screen: it finds a widget's vertical logical resolution, scales design
 * pixels by it, builds and shrinks pixel-sized fonts, measures a spin box's room for text and
 * centres a window on another's screen.
 */
#include "qt/scaling.h"

#include "ui/windowrules.h"

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWidget>
#include <cmath>

int screenDpi(const QWidget* widget) {
    const QScreen* screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    // Without a widget screen or a primary screen, 96 is assumed; otherwise the resolution is
    // rounded, so 120.4 becomes 120.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

int scaled(const QWidget* widget, int designPixels) {
    return scaleDimension(designPixels, screenDpi(widget));
}

QFont pixelFont(const char* family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void fitFont(QWidget* widget, const QString& text, int width) {
    // Shrinks one pixel a step until the text fits or the size reaches 8; a font sized in points
    // reports pixelSize -1, so it is left alone.
    for (QFont f = widget->font();
         f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(text) > width;) {
        f.setPixelSize(f.pixelSize() - 1);
        widget->setFont(f);
    }
}

int numberRoom(const QAbstractSpinBox* box) {
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.rect = box->rect();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = box->buttonSymbols();
    // The box's editor keeps two pixels clear on either side of its text.
    constexpr int kEditorMargins = 4;
    // The style's edit field less the editor's margins; a 60-pixel field leaves 56.
    return box->style()
               ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, box)
               .width() -
           kEditorMargins;
}

void centreOnScreenOf(QWidget* window, const QWidget* owner) {
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->geometry().center() - window->rect().center());
}
