#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The font and colour dialogs of the program, through one seam that tests answer, and the way
// every modal window of the program runs.
namespace dialogs {

// Shows `dialog` and returns its result once it has closed. It is modal as a Windows form
// shown modally is: the windows on screen when it opens take no input until it closes, while
// windows that appear later (an update notice) answer as usual. Qt's own modality would hold
// those up too.
int runModal(QDialog& dialog);

// Makes `owner` (the gadget) the window that every other window of the program belongs to,
// as a Windows form owns the windows it opens: each of them that has no parent window and is
// not kept on top by itself opens above the owner and stays above it, also while the owner
// is kept above all other windows. Window managers stack such windows with their owner.
void setOwnerWindow(QWidget* owner);
// That window; none before it is made.
QWidget* ownerWindow();

struct FontChoice {
    QFont font;
    QColor color;
};

using FontResponder = std::function<std::optional<FontChoice>(const FontChoice& initial)>;
using ColorResponder = std::function<std::optional<QColor>(const QColor& initial)>;

// Replace the dialogs until reset with an empty responder.
void setFontResponder(FontResponder responder);
void setColorResponder(ColorResponder responder);

// The font dialog with its effects (colour, underline, strike-out); nothing when cancelled.
std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent);
// The colour dialog; nothing when cancelled.
std::optional<QColor> chooseColor(const QColor& initial, QWidget* parent);

} // namespace dialogs
