/*
 * Converts colours between the Windows layout and Qt's QColor, and sets one colour role on a
 * widget's palette. toQColor first swaps the two special values for real colours. It then resolves
 * a system colour through the application's palette. Anything else is unpacked byte by byte, while
 * toColorValue packs a QColor back into a plain colour.
 */
#include "qt/colors.h"

#include "ui/colorvalues.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

QColor toQColor(std::uint32_t color) {
    // kDefaultColor becomes the button face colour and kNoColor the window text colour. The
    // substitute then goes through the system-colour check below, so it resolves through the
    // palette if it is itself a system colour.
    if (color == kDefaultColor || color == kNoColor)
        color = color == kDefaultColor ? kButtonFaceColor : kWindowTextColor;
    if ((color & 0xFF000000) == 0xFF000000) {
        // The Windows system colours, read from the desktop's palette.
        const QPalette pal = QGuiApplication::palette();
        // Only the low byte picks the system colour; the bits between it and the top byte are not
        // looked at.
        switch (color & 0xFF) {
        case 1:  // clBackground
        case 4:  // clMenu
        case 15: // clBtnFace
        case 30: // clMenuBar
            return pal.color(QPalette::Button);
        case 5: // clWindow
            return pal.color(QPalette::Base);
        case 7: // clMenuText
        case 8: // clWindowText
            return pal.color(QPalette::WindowText);
        case 2:  // clActiveCaption
        case 13: // clHighlight
        case 27: // clGradientActiveCaption
        case 29: // clMenuHighlight
            return pal.color(QPalette::Highlight);
        case 9:  // clCaptionText
        case 14: // clHighlightText
            return pal.color(QPalette::HighlightedText);
        case 16: // clBtnShadow
            return pal.color(QPalette::Dark);
        case 6:  // clWindowFrame
        case 21: // cl3DDkShadow
            return pal.color(QPalette::Shadow);
        case 17: // clGrayText
        case 19: // clInactiveCaptionText
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: // clBtnText
            return pal.color(QPalette::ButtonText);
        case 20: // clBtnHighlight
            return pal.color(QPalette::Light);
        case 22: // cl3DLight
            return pal.color(QPalette::Midlight);
        case 23: // clInfoText
            return pal.color(QPalette::ToolTipText);
        case 24: // clInfoBk
            return pal.color(QPalette::ToolTipBase);
        case 26: // clHotLight
            return pal.color(QPalette::Link);
        default: // scroll bar, inactive caption, borders, app work space
            return pal.color(QPalette::Mid);
        }
    }
    // Any value without FF in its top byte lands here, and its top byte is dropped: 0x00336699
    // gives red 0x99, green 0x66, blue 0x33.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// The widget's palette is copied, changed in one role and set back whole; the other roles keep
// their colours.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(role, color);
    widget->setPalette(pal);
}

// Alpha is dropped and the top byte is always zero, so the result never reads back as a system
// colour.
std::uint32_t toColorValue(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}
