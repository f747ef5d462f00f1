#pragma once

#include "qt/application.h"
#include "qt/messagebox.h"
#include "ui/windowrules.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>
#include <vector>

// Starts the program's own application object around a Qt Test class, with the scaling
// that the program itself uses.
#define VOLUMETTA_WIDGET_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                                                 \
        Application app(argc, argv);                                                               \
        app.setTitle(kApplicationTitle);                                                           \
        app.setQuitOnLastWindowClosed(false);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Collects the message boxes shown while it lives, answering each with OK.
struct MessageBoxRecorder {
    MessageBoxRecorder() {
        messagebox::setResponder([this](const messagebox::Request& r) {
            shown.push_back(r);
            return QMessageBox::Ok;
        });
    }
    ~MessageBoxRecorder() { messagebox::setResponder({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<messagebox::Request> shown;
};

// The texts of `window`'s captions, buttons, tick boxes and number boxes that their widget
// cannot show whole at the font they have, each with the room it has and the room it needs;
// empty when every text fits.
inline QStringList clippedTexts(const QWidget& window) {
    QStringList clipped;
    auto check = [&](const QWidget* w, const QString& text, const QRect& room,
                     const QFontMetrics& metrics) {
        const QSize needs(metrics.horizontalAdvance(text), metrics.height());
        if (needs.width() > room.width() || needs.height() > room.height())
            clipped << QString("%1 \"%2\": %3x%4 in %5x%6")
                           .arg(w->objectName(), text)
                           .arg(needs.width())
                           .arg(needs.height())
                           .arg(room.width())
                           .arg(room.height());
    };
    auto plain = [](QString text) { return text.remove(QRegularExpression("&(?!&)")); };
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            continue;
        check(label, plain(label->text()), label->contentsRect(), label->fontMetrics());
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        check(button, plain(button->text()), room, button->fontMetrics());
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        check(box, plain(box->text()), room, box->fontMetrics());
    }
    for (const QAbstractSpinBox* box : window.findChildren<QAbstractSpinBox*>()) {
        const QLineEdit* editor = box->findChild<QLineEdit*>();
        if (!editor)
            continue;
        // The texts it shows now and when nothing is set; its editor keeps two pixels clear
        // on either side.
        for (const QString& text : {box->specialValueText(), editor->text()})
            if (!text.isEmpty())
                check(box, text, editor->contentsRect().adjusted(2, 0, -2, 0),
                      editor->fontMetrics());
    }
    return clipped;
}
