#include "qt/scaling.h"

#include "ui/windowrules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

int screenDpi(const QWidget* widget) {
    const QScreen* screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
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
