/*
 * Offers a font-and-colour chooser and a colour chooser, each returning nothing when the user
 * cancels. A responder set through setFontResponder or setColorResponder replaces the dialog
 * entirely: while one is held, the chooser returns its answer and opens no window. The font dialog
 * embeds Qt's font dialog without its buttons, adds a colour row whose button goes through
 * chooseColor, and reads font and colour back only after OK.
 */
#include "ui/dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {
namespace {

// Function-local statics, so each responder exists on first use; an empty one means the real
// dialog opens.
FontResponder& fontResponder() {
    static FontResponder r;
    return r;
}
ColorResponder& colorResponder() {
    static ColorResponder r;
    return r;
}

void paintSwatch(QPushButton* button, const QColor& color) {
    QPixmap swatch(32, 14);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// Qt's font dialog has underline and strike-out but no colour; this one adds the colour
// beneath it, so one dialog chooses everything a label's text shows.
class FontColorDialog : public QDialog {
public:
    FontColorDialog(const FontChoice& initial, QWidget* parent)
        : QDialog(parent), color_(initial.color) {
        setWindowTitle(tr("Font"));
        fonts_ = new QFontDialog(initial.font, this);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Qt::Widget makes the font dialog a child widget laid out inside this dialog instead of a
        // window of its own.
        fonts_->setWindowFlags(Qt::Widget);

        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(new QLabel(tr("Color:"), this));
        colorButton_ = new QPushButton(this);
        colorButton_->setObjectName("colorButton");
        paintSwatch(colorButton_, color_);
        colorRow->addWidget(colorButton_);
        colorRow->addStretch();
        connect(colorButton_, &QPushButton::clicked, this, [this] {
            // A cancelled colour choice leaves both the colour and its swatch as they were.
            if (const auto chosen = chooseColor(color_, this)) {
                color_ = *chosen;
                paintSwatch(colorButton_, color_);
            }
        });

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(colorRow);
        layout->addWidget(buttons);
    }

    FontChoice choice() const { return {fonts_->currentFont(), color_}; }

private:
    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
};

} // namespace

void setFontResponder(FontResponder responder) {
    fontResponder() = std::move(responder);
}
void setColorResponder(ColorResponder responder) {
    colorResponder() = std::move(responder);
}

std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) {
    // The responder gets only the initial choice; the parent is not used.
    if (fontResponder())
        return fontResponder()(initial);
    FontColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<QColor> chooseColor(const QColor& initial, QWidget* parent) {
    if (colorResponder())
        return colorResponder()(initial);
    // The custom colours are always part of Qt's colour dialog.
    const QColor chosen =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    // getColor returns an invalid colour when the user cancels, which becomes nothing.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace dialogs
