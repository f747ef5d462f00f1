/*
 * Tests the settings window against a whole Program with two drives, fake dialog responders and a
 * message box recorder. The checks cover layout, tab order, and what each command writes to the
 * settings file and shows on the gadget and drive rows. Each test starts the program and opens a
 * window over its look, settings, identity, files and shell, then drives it by calls, clicks or
 * keys. ColorAnswer and FontAnswer stand in for the colour and font dialogs for as long as they
 * live. Results are read back through program_->stored, program_->settingsText and the colours of
 * the gadget and rows.
 */
#include "program.h"
#include "qt/bargauge.h"
#include "qt/dialogs.h"
#include "qt/driverow.h"
#include "qt/settingswindow.h"
#include "qt/volumelist.h"
#include "settings/settingsfakes.h"
#include "widgettest.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The warning test relies on these figures: "/" is half used, "/data" 90 per cent used with 100
// bytes free.
void twoDrives(Program& p) {
    p.volumes.add("/", {1000, 500, "", true});
    p.volumes.add("/data", {1000, 100, "", true});
}

// Answers the colour dialog with one colour, or cancels it, and counts the questions.
struct ColorAnswer {
    // The lambda captures this, so the object must stay where it was built while its responder is
    // installed. Each question records the colour offered and gets the same answer, or none for a
    // cancel.
    explicit ColorAnswer(std::optional<QColor> answer) {
        dialogs::setColorResponder([this, answer](const QColor& initial) {
            asked.push_back(initial);
            return answer;
        });
    }
    // Removes the responder on destruction, so no later code gets this object's answers.
    ~ColorAnswer() { dialogs::setColorResponder({}); }
    std::vector<QColor> asked;
};

// Works like ColorAnswer for the font dialog: it records the font and colour offered and returns
// the same choice, or none to cancel.
struct FontAnswer {
    explicit FontAnswer(std::optional<dialogs::FontChoice> answer) {
        dialogs::setFontResponder([this, answer](const dialogs::FontChoice& initial) {
            asked.push_back(initial);
            return answer;
        });
    }
    ~FontAnswer() { dialogs::setFontResponder({}); }
    std::vector<dialogs::FontChoice> asked;
};

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> program_;
    // Builds a window over the running program's parts; the tests call it after program_->start().
    std::unique_ptr<SettingsWindow> open() {
        return std::make_unique<SettingsWindow>(program_->look(), program_->settings(),
                                                program_->identity(), program_->files,
                                                program_->shell);
    }

private slots:
    // A fresh Program for each test, with the two drives added before it starts.
    void init() {
        program_ = std::make_unique<Program>();
        twoDrives(*program_);
    }
    void cleanup() {
        program_.reset();
        runningApplication()->clearTerminated();
    }

    void layoutCaptionsAndTabOrder() {
        program_->start();
        auto window = open();
        QCOMPARE(window->windowTitle(), QString("Settings"));
        // Sizes go through program_->dim, so they are design units. Buttons are 266 by 33 at left
        // 8, with tops 47 apart except around the slider and the warning controls.
        QCOMPARE(window->size(), QSize(program_->dim(282), program_->dim(460)));
        const struct {
            QPushButton* button;
            const char* caption;
            int top;
        } buttons[] = {{window->fontButton(), "Edit Font...", 8},
                       {window->backgroundColorButton(), "Edit Background Color...", 55},
                       {window->gaugeBackColorButton(), "Edit Gauge Back Color...", 102},
                       {window->gaugeForeColorButton(), "Edit Gauge Fore Color...", 149},
                       {window->resetButton(), "Reset to Defaults...", 235},
                       {window->volumesButton(), "Volumes...", 282},
                       {window->warnColorButton(), "Edit Warning Color...", 391}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->text(), QString(b.caption));
            QCOMPARE(b.button->geometry(), QRect(program_->dim(8), program_->dim(b.top),
                                                 program_->dim(266), program_->dim(33)));
        }
        QCOMPARE(window->transparencyLabel()->text(), QString("Transparency:"));
        QCOMPARE(window->transparencySlider()->minimum(), 0);
        // The slider has nine positions, 0 to 8.
        QCOMPARE(window->transparencySlider()->maximum(), 8);
        QWidget* expected[] = {window->fontButton(),           window->backgroundColorButton(),
                               window->gaugeBackColorButton(), window->gaugeForeColorButton(),
                               window->transparencySlider(),   window->resetButton(),
                               window->volumesButton(),        window->warnPercentBox(),
                               window->warnFreeBox(),          window->warnColorButton(),
                               window->autostartBox()};
        // The next widget that Tab reaches: captions and a box's own editor are no stops.
        auto nextStop = [](QWidget* from) {
            // Skips widgets that take no focus, any child of the widget being left (such as a spin
            // box's own editor), and widgets that hand focus to a proxy.
            QWidget* next = from->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus || next->parentWidget() == from ||
                   next->focusProxy())
                next = next->nextInFocusChain();
            return next;
        };
        // Each expected widget must lead straight to the next; nothing is checked past
        // autostartBox.
        for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
            QCOMPARE(nextStop(expected[i]), expected[i + 1]);
    }

    // At any resolution (the dpi runs give 120, 144 and 192) every caption, button and box
    // shows its text whole, the number boxes at their largest values too.
    void nothingIsClippedAtThisResolution() {
        program_->start();
        auto window = open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The window's font is 11 design units and the font button's 16.
        QCOMPARE(window->font().pixelSize(), program_->dim(11));
        QCOMPARE(window->fontButton()->font().pixelSize(), program_->dim(16));
        QVERIFY2(clippedTexts(*window).isEmpty(), qPrintable(clippedTexts(*window).join("; ")));
        // The number boxes are set to their largest values, since the widest number is where
        // clipping would show first.
        window->warnPercentBox()->setValue(kMostWarnPercentUsed);
        window->warnFreeBox()->setValue(kMostWarnFreeMB);
        QVERIFY2(clippedTexts(*window).isEmpty(), qPrintable(clippedTexts(*window).join("; ")));
    }

    // The core's test has every case; these show the slider follows.
    void openingFollowsTheStoredTransparency_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<int>("opacity");
        // With nothing stored, the slider sits at 0, nothing is written, and the gadget is fully
        // opaque.
        QTest::newRow("none") << QByteArray() << 0 << "<absent>" << 255;
        QTest::newRow("a step") << QByteArray("128") << 5 << "128" << 128;
        // 200 is no step. The nearest step, 204 at position 2, is shown and written back, while
        // the gadget keeps the 200 it read.
        QTest::newRow("hand-edited 200") << QByteArray("200") << 2 << "204" << 200;
    }
    void openingFollowsTheStoredTransparency() {
        QFETCH(QByteArray, stored);
        QFETCH(int, position);
        QFETCH(QString, afterwards);
        QFETCH(int, opacity);
        // An empty QByteArray marks the row with nothing stored, so no file is written beforehand.
        if (!stored.isEmpty())
            program_->writeSettings("[Settings]\nTransparency=" + stored + "\n");
        program_->start();
        auto window = open();
        QCOMPARE(window->transparencySlider()->value(), position);
        QCOMPARE(QString::fromStdString(program_->stored("Transparency")), afterwards);
        QCOMPARE(program_->gadget().opacity(), opacity);
    }

    void theSliderWritesEveryStep() {
        program_->start();
        auto window = open();
        // Opacities for positions 1 to 8 in turn; each Right key must write its value and apply it
        // to the gadget at once.
        const char* steps[] = {"230", "204", "178", "153", "128", "102", "76", "51"};
        for (int position = 1; position <= 8; ++position) {
            QTest::keyClick(window->transparencySlider(), Qt::Key_Right);
            QCOMPARE(window->transparencySlider()->value(), position);
            QCOMPARE(program_->stored("Transparency"), std::string(steps[position - 1]));
            QCOMPARE(program_->gadget().opacity(), std::stoi(steps[position - 1]));
        }
        // Home goes back to position 0, which writes 255 rather than removing the key.
        QTest::keyClick(window->transparencySlider(), Qt::Key_Home);
        QCOMPARE(program_->stored("Transparency"), std::string("255"));
    }

    void theFontCommandWritesFourKeysInOrderAndRestylesTheRows() {
        program_->start();
        auto window = open();
        QFont chosen("DejaVu Sans");
        chosen.setPointSize(12);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        // The dialog answers with this font and red; asked records what the window offered first.
        FontAnswer answer(dialogs::FontChoice{chosen, QColor(Qt::red)});
        const QFont before = program_->gadget().font();
        window->fontButton()->click();
        QCOMPARE(answer.asked.size(), std::size_t{1});
        QCOMPARE(answer.asked[0].font, before);
        // With no text colour stored, the colour offered is the application palette's window text
        // colour.
        QCOMPARE(answer.asked[0].color, QGuiApplication::palette().color(QPalette::WindowText));

        const QByteArray text = program_->settingsText();
        // Four keys in this order: text colour, name, size, style. 7 is the style code the test
        // expects for bold, italic and underline together.
        QCOMPARE(text, QByteArray("[Settings]\nTextcolor=clRed\nFontname=DejaVu Sans\n"
                                  "Fontsize=12\nFontstyle=7\n"));
        QCOMPARE(fontStyleCode(program_->look().font().styles), 7);
        QCOMPARE(program_->gadget().font().family(), QString("DejaVu Sans"));
        QCOMPARE(program_->gadget().fontSize(), 12);
        // The gadget's colour value for red is 0x0000FF, with red in the low byte.
        QCOMPARE(program_->gadget().fontColor(), 0x0000FFu);
        // Every drive row's label must take the new font and red text at once.
        for (int slot = 0; slot < program_->controller->rowsView().count(); ++slot) {
            QLabel* label =
                program_->controller->rowsView().at(static_cast<std::size_t>(slot))->driveLabel();
            QCOMPARE(label->font(), program_->gadget().font());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
    }

    void cancellingChangesNothing() {
        program_->start();
        auto window = open();
        {
            // Scoped so the font responder is gone before the colour responder is installed.
            FontAnswer answer(std::nullopt);
            window->editFont();
        }
        ColorAnswer cancel(std::nullopt);
        window->editBackgroundColor();
        window->editGaugeBackColor();
        window->editGaugeForeColor();
        // Three questions were asked and all cancelled, so no file is written and the gauge back
        // colour keeps its white default.
        QCOMPARE(cancel.asked.size(), std::size_t{3});
        QVERIFY(!QFile::exists(program_->settingsPath()));
        QCOMPARE(program_->controller->rowsView().at(0)->gauge()->backColor(), QColor(Qt::white));
    }

    void colourCommands() {
        program_->start();
        auto window = open();
        ColorAnswer green(QColor(0, 255, 0));
        window->editBackgroundColor();
        // Green reads 0x00FF00 in either byte order and is stored under the name clLime.
        QCOMPARE(program_->gadget().color(), 0x00FF00u);
        QCOMPARE(program_->stored("BackgroundColor"), std::string("clLime"));

        window->editGaugeBackColor();
        // The gauge back dialog opens on white, the default, not on the green the background just
        // took.
        QCOMPARE(green.asked.back(), QColor(Qt::white));
        QCOMPARE(program_->look().gaugeColors().back, 0x00FF00u);
        QCOMPARE(program_->stored("GaugeBackColor"), std::string("clLime"));
        window->editGaugeForeColor();
        // The gauge fore colour defaults to (68, 102, 163).
        QCOMPARE(green.asked.back(), QColor(68, 102, 163));
        QCOMPARE(program_->stored("GaugeForeColor"), std::string("clLime"));
        for (int slot = 0; slot < program_->controller->rowsView().count(); ++slot) {
            BarGauge* gauge =
                program_->controller->rowsView().at(static_cast<std::size_t>(slot))->gauge();
            QCOMPARE(gauge->backColor(), QColor(0, 255, 0));
            QCOMPARE(gauge->foreColor(), QColor(0, 255, 0));
        }
    }

    void warningLimitsShowAtOnceAndAreWritten() {
        // "/" is half full, "/data" 90 per cent with 100 bytes free.
        program_->writeSettings("[Settings]\r\nWarnPercentUsed=80\r\n");
        program_->start();
        auto bar = [&](const char* root) {
            for (int slot = 0; slot < program_->controller->rowsView().count(); ++slot) {
                DriveRow* row = program_->controller->rowsView().at(static_cast<std::size_t>(slot));
                if (row->driveRoot() == root)
                    return row->gauge()->foreColor();
            }
            return QColor();
        };
        const QColor fore(68, 102, 163);
        const QColor red(255, 0, 0);
        // With a limit of 80 per cent, only "/data" at 90 is warned in red.
        QCOMPARE(bar("/data"), red);
        QCOMPARE(bar("/"), fore);

        auto window = open();
        QCOMPARE(window->warnPercentBox()->value(), 80);
        // WarnFreeMB has no stored key: the box shows 0 as "Off", and opening the window writes
        // nothing.
        QCOMPARE(window->warnFreeBox()->value(), 0);
        QCOMPARE(window->warnFreeBox()->text(), QString("Off"));
        QCOMPARE(program_->stored("WarnFreeMB"), std::string("<absent>"));

        // At 40 per cent, "/" at 50 is warned too; at 0 the percent limit is off, and "/data"
        // returns to the gauge colour.
        window->warnPercentBox()->setValue(40);
        QCOMPARE(program_->stored("WarnPercentUsed"), std::string("40"));
        QCOMPARE(bar("/"), red);
        window->warnPercentBox()->setValue(0);
        QCOMPARE(program_->stored("WarnPercentUsed"), std::string("0"));
        QCOMPARE(bar("/data"), fore);
        window->warnFreeBox()->setValue(1); // a mebibyte: more than either has free
        QCOMPARE(program_->stored("WarnFreeMB"), std::string("1"));
        QCOMPARE(bar("/"), red);
        QCOMPARE(bar("/data"), red);

        ColorAnswer green(QColor(0, 255, 0));
        window->editWarnColor();
        // The warning colour dialog opens on the red in use.
        QCOMPARE(green.asked.back(), red);
        QCOMPARE(program_->stored("WarnColor"), std::string("clLime"));
        QCOMPARE(bar("/"), QColor(0, 255, 0));
        // A new gauge colour is for the rows that are not warned.
        window->warnFreeBox()->setValue(0);
        // Now only "/data", at exactly 90 per cent, is warned, so the limit counts its own value
        // as reached.
        window->warnPercentBox()->setValue(90);
        window->editGaugeForeColor();
        // "/data" is green from the warning colour picked earlier, not from the gauge colour; the
        // blue warning colour below tells the two apart.
        QCOMPARE(bar("/data"), QColor(0, 255, 0));
        QCOMPARE(bar("/"), QColor(0, 255, 0));
        // Installed later, this responder answers in place of green from here on.
        ColorAnswer blue(QColor(0, 0, 255));
        window->editWarnColor();
        QCOMPARE(bar("/data"), QColor(0, 0, 255));
        QCOMPARE(bar("/"), QColor(0, 255, 0));
    }

    void theAutostartBoxShowsAndChangesTheSessionsEntry() {
        program_->start();
        AutostartRecord autostart;
        autostart.on = true;
        // This constructor also takes an AutostartRecord. The box reads it when opened and changes
        // it when toggled, and started records the path the entry launches.
        auto window = std::make_unique<SettingsWindow>(program_->look(), program_->settings(),
                                                       program_->identity(), program_->files,
                                                       program_->shell, autostart);
        QVERIFY(window->autostartBox()->isChecked());
        QCOMPARE(window->autostartBox()->text(), QString("Start with the desktop"));
        window->autostartBox()->setChecked(false);
        QVERIFY(!autostart.on);
        window->autostartBox()->setChecked(true);
        QVERIFY(autostart.on);
        QCOMPARE(autostart.started, program_->files.executablePath());

        // A failure is reported and the box goes back to what is so.
        autostart.failing = true;
        MessageBoxRecorder boxes;
        window->show();
        // A real click on the shown window. After the failure the box is reported once, and both
        // box and record stay on.
        QTest::mouseClick(window->autostartBox(), Qt::LeftButton, {},
                          QPoint(5, window->autostartBox()->height() / 2));
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QVERIFY(window->autostartBox()->isChecked());
        QVERIFY(autostart.on);
    }

    void aFailedWriteIsReportedAndTheChangeStays() {
        // Root can write into a directory without write permission, so the failure could not
        // happen there.
        if (::geteuid() == 0)
            QSKIP("root writes through permission bits; the unprivileged run covers this");
        program_->start();
        auto window = open();
        ::chmod(program_->dir.path().toLocal8Bit().constData(), 0555);
        // The directory was just made read-only, so each settings write from here on is expected
        // to fail.
        MessageBoxRecorder boxes;
        ColorAnswer green(QColor(0, 255, 0));
        // A real click, so the error travels the way a user's does.
        QTest::mouseClick(window->backgroundColorButton(), Qt::LeftButton);
        // Typed on in the same window: the field and the gadget keep every digit.
        window->warnPercentBox()->setFocus();
        window->warnPercentBox()->selectAll();
        // Typing "9" then "5" makes more changes that fail to write, yet only one box is expected
        // in all.
        QTest::keyClicks(window->warnPercentBox(), "95");
        ::chmod(program_->dir.path().toLocal8Bit().constData(), 0755);
        // Permissions were restored before any comparison, so a failing check still leaves a
        // directory that can be removed.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text,
                 QString("Unable to write to %1.").arg(program_->settingsPath()));
        // The box belongs to the settings window, and the new colour and limit stay in force
        // though unsaved.
        QCOMPARE(boxes.shown[0].parent, static_cast<QWidget*>(window.get()));
        QCOMPARE(program_->gadget().color(), 0x00FF00u);
        QCOMPARE(window->warnPercentBox()->value(), 95);
        QCOMPARE(program_->look().warnings().percentUsed, 95);
    }

    // Escape closes from any control; Enter presses the focused button, whose command then
    // asks what it asks, and does nothing elsewhere: the window has no default button.
    void theKeyboardAlone_data() {
        // outcome names what the key must cause: closed, font, colour, question (a message box),
        // volumes (the volume list shown), or nothing.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        // Escape must close the window from each of these controls alike.
        for (const char* control :
             {"fontButton", "transparencySlider", "warnPercentBox", "warnFreeBox", "autostartBox"})
            QTest::addRow("Escape on %s", control) << control << int(Qt::Key_Escape) << "closed";
        QTest::newRow("Enter on Edit Font") << "fontButton" << int(Qt::Key_Return) << "font";
        for (const char* control : {"backgroundColorButton", "gaugeBackColorButton",
                                    "gaugeForeColorButton", "warnColorButton"})
            QTest::addRow("Enter on %s", control) << control << int(Qt::Key_Return) << "colour";
        QTest::newRow("keypad Enter") << "backgroundColorButton" << int(Qt::Key_Enter) << "colour";
        QTest::newRow("Enter on Reset") << "resetButton" << int(Qt::Key_Return) << "question";
        QTest::newRow("Enter on Volumes") << "volumesButton" << int(Qt::Key_Return) << "volumes";
        QTest::newRow("Enter in a limit") << "warnPercentBox" << int(Qt::Key_Return) << "nothing";
        QTest::newRow("Enter on the box") << "autostartBox" << int(Qt::Key_Return) << "nothing";
    }
    void theKeyboardAlone() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        program_->start();
        auto window = open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Controls are found by object name, so each name in the data must be that control's
        // object name.
        auto* target = window->findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        // The responders cancel and the recorder answers, so no dialog blocks. Each count below is
        // 1 for the expected outcome and 0 otherwise.
        FontAnswer font(std::nullopt);
        ColorAnswer colour(std::nullopt);
        MessageBoxRecorder boxes;
        QTest::keyClick(target, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(window->isVisible(), outcome != "closed");
        QCOMPARE(font.asked.size(), std::size_t{outcome == "font"});
        QCOMPARE(colour.asked.size(), std::size_t{outcome == "colour"});
        QCOMPARE(boxes.shown.size(), std::size_t{outcome == "question"});
        // volumeList may be null until Volumes... is used, so it is checked before isVisible.
        QCOMPARE(window->volumeList() && window->volumeList()->isVisible(), outcome == "volumes");
    }

    // Keys only: Enter on "Edit Font...", Enter on the font dialog's colour button, Escape in
    // the picker, Escape in the font dialog. Each closed dialog hands the keyboard back to
    // the window and the control it was opened from.
    void aNestedDialogGivesTheFocusBack() {
        program_->start();
        auto window = open();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->fontButton()->setFocus();
        QWidget* fontDialog = nullptr;
        QString focusAfterPicker;
        bool fontDialogActiveAfterPicker = false;
        // The key click below opens the modal font dialog, whose own event loop fires this timer.
        // The timer finds the dialog as the new active window and opens the colour picker from its
        // colour button.
        QTimer::singleShot(0, window.get(), [&] {
            QVERIFY(QTest::qWaitFor([&] {
                return QApplication::activeWindow() && QApplication::activeWindow() != window.get();
            }));
            fontDialog = QApplication::activeWindow();
            auto* colorButton = fontDialog->findChild<QPushButton*>("colorButton");
            QVERIFY(colorButton);
            colorButton->setFocus();
            // Queued before the picker opens, so it fires inside the picker's loop and escapes
            // from it.
            QTimer::singleShot(0, fontDialog, [&] {
                QVERIFY(QTest::qWaitFor([&] {
                    return qobject_cast<QColorDialog*>(QApplication::activeWindow()) != nullptr;
                }));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            QTest::keyClick(colorButton, Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == fontDialog; });
            // Records whether the font dialog came back active and where focus went, then escapes
            // that dialog too. QVERIFY inside these lambdas only leaves the lambda, so the results
            // are checked after the outer click returns.
            fontDialogActiveAfterPicker = QApplication::activeWindow() == fontDialog;
            QWidget* focused = QApplication::focusWidget();
            focusAfterPicker = focused ? focused->objectName() : QString("nothing");
            QTest::keyClick(focused ? focused : fontDialog, Qt::Key_Escape);
        });
        // Returns only after both nested dialogs have closed.
        QTest::keyClick(window->fontButton(), Qt::Key_Return);
        QVERIFY(fontDialog);
        QVERIFY(fontDialogActiveAfterPicker);
        QCOMPARE(focusAfterPicker, QString("colorButton"));
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QCOMPARE(QApplication::focusWidget(), window->fontButton());
        // Every dialog was cancelled, so nothing was written.
        QVERIFY(!QFile::exists(program_->settingsPath()));
    }

    void resetAnsweredNoLeavesEverything() {
        program_->writeSettings("[Settings]\nTransparency=128\n");
        program_->start();
        auto window = open();
        MessageBoxRecorder boxes; // answers OK, which is not Yes
        // Reset asks first. With any answer but Yes, the file, placement storing, the shell and
        // the program all stay as they were.
        window->resetToDefaults();
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text, QString("Restart Application?"));
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(QFile::exists(program_->settingsPath()));
        QVERIFY(program_->look().storesPlacement());
        QVERIFY(program_->shell.started.empty());
        QVERIFY(!runningApplication()->terminated());
    }

    void resetAnsweredYesDeletesRestartsAndWritesNothingMore() {
        program_->writeSettings("[Settings]\nTransparency=128\n");
        program_->start();
        auto window = open();
        // Answers Yes to the restart question; the responder is removed right after, so no later
        // box gets Yes.
        messagebox::setResponder([](const messagebox::Request&) { return QMessageBox::Yes; });
        window->resetToDefaults();
        messagebox::setResponder({});
        QVERIFY(!QFile::exists(program_->settingsPath()));
        QVERIFY(!program_->look().storesPlacement());
        // The shell starts one new copy by the executable path, and this instance is marked
        // terminated.
        QCOMPARE(program_->shell.started,
                 std::vector<std::string>{program_->files.executablePath()});
        QVERIFY(runningApplication()->terminated());
        // Placement storing is off after the reset, so moving and resizing must write no new file.
        program_->gadget().move(33, 44);
        program_->gadget().resize(400, 300);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(program_->settingsPath()));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(SettingsWindowTest)
#include "settingswindow_test.moc"
