/*
 * Exercises SettingsWindow through its accessors and slots in a full Program with two volumes.
 * Keys, clicks and direct slot calls stand in for the user, and responders answer the colour and
 * font dialogs and the message boxes. Each test checks the widgets, the text of the settings file,
 * the program state, the gadget and the controller's drive rows. ColorAnswer and FontAnswer
 * install a responder that records each dialog's starting value and remove it on destruction. init
 * gives every test a fresh Program, and cleanup destroys it and clears the running application's
 * terminated flag.
 */
#include "drives/bargauge.h"
#include "drives/driverow.h"
#include "program.h"
#include "settings/settingswindow.h"
#include "ui/dialogs.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void twoDrives(Program& p) {
    p.volumes.add("/", {1000, 500, "", true});
    p.volumes.add("/data", {1000, 100, "", true});
}

// Answers the colour dialog with one colour, or cancels it, and counts the questions.
struct ColorAnswer {
    // The lambda captures this, so the object must outlive any dialog asked while it is installed.
    // A nullopt answer cancels every dialog.
    explicit ColorAnswer(std::optional<QColor> answer) {
        dialogs::setColorResponder([this, answer](const QColor& initial) {
            asked.push_back(initial);
            return answer;
        });
    }
    ~ColorAnswer() { dialogs::setColorResponder({}); }
    std::vector<QColor> asked;
};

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
    std::unique_ptr<Program> p;
    // Builds a new window on the program's state, controller, files and shell; each test starts
    // the program before calling it.
    std::unique_ptr<SettingsWindow> open() {
        return std::make_unique<SettingsWindow>(p->state, *p->controller, p->files, p->shell);
    }

private slots:
    void init() {
        p = std::make_unique<Program>();
        twoDrives(*p);
    }
    void cleanup() {
        p.reset();
        // A reset answered yes marks the running application as terminated, and that object
        // outlives each Program, so the mark is cleared here.
        runningApplication()->clearTerminated();
    }

    void layoutCaptionsAndTabOrder() {
        p->start();
        auto form = open();
        QCOMPARE(form->windowTitle(), QString("Settings"));
        QCOMPARE(form->size(), QSize(p->dim(282), p->dim(278)));
        const struct {
            QPushButton* button;
            const char* caption;
            int top;
        } buttons[] = {{form->fontButton(), "Edit Font...", 8},
                       {form->backgroundColorButton(), "Edit Background Color...", 55},
                       {form->gaugeBackColorButton(), "Edit Gauge Back Color...", 102},
                       {form->gaugeForeColorButton(), "Edit Gauge Fore Color...", 149},
                       {form->resetButton(), "Reset to Defaults...", 235}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->text(), QString(b.caption));
            QCOMPARE(b.button->geometry(),
                     QRect(p->dim(8), p->dim(b.top), p->dim(266), p->dim(33)));
        }
        QCOMPARE(form->transparencyLabel()->text(), QString("Transparency:"));
        QCOMPARE(form->transparencySlider()->minimum(), 0);
        QCOMPARE(form->transparencySlider()->maximum(), 8);
        // Walking nextInFocusChain checks the tab order: each widget must be followed by the next
        // one in this list.
        QWidget* expected[] = {form->fontButton(),           form->backgroundColorButton(),
                               form->gaugeBackColorButton(), form->gaugeForeColorButton(),
                               form->transparencySlider(),   form->resetButton()};
        for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
            QCOMPARE(expected[i]->nextInFocusChain(), expected[i + 1]);
    }

    void openingFollowsTheStoredTransparency_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<int>("opacity");
        // "<absent>" is expected where the file has no Transparency key. 0 keeps the slider at 0
        // and the gadget opaque. 200 and 5 move the slider to the nearest step and write that
        // step, while the gadget keeps the stored number.
        QTest::newRow("none") << QByteArray() << 0 << "<absent>" << 255;
        QTest::newRow("zero") << QByteArray("0") << 0 << "0" << 255;
        QTest::newRow("a step") << QByteArray("128") << 5 << "128" << 128;
        QTest::newRow("hand-edited 200") << QByteArray("200") << 2 << "204" << 200;
        QTest::newRow("hand-edited 5") << QByteArray("5") << 8 << "51" << 5;
    }
    void openingFollowsTheStoredTransparency() {
        QFETCH(QByteArray, stored);
        QFETCH(int, position);
        QFETCH(QString, afterwards);
        QFETCH(int, opacity);
        // The file is written before start so the program reads it as it starts.
        if (!stored.isEmpty())
            p->writeSettings("[Settings]\nTransparency=" + stored + "\n");
        p->start();
        auto form = open();
        QCOMPARE(form->transparencySlider()->value(), position);
        QCOMPARE(QString::fromStdString(p->stored("Transparency")), afterwards);
        QCOMPARE(p->gadget().opacity(), opacity);
    }

    void theSliderWritesEveryStep() {
        p->start();
        auto form = open();
        const char* steps[] = {"230", "204", "178", "153", "128", "102", "76", "51"};
        for (int position = 1; position <= 8; ++position) {
            // Each Right key moves one position, and each move writes that position's step and
            // applies it to the gadget at once.
            QTest::keyClick(form->transparencySlider(), Qt::Key_Right);
            QCOMPARE(form->transparencySlider()->value(), position);
            QCOMPARE(p->stored("Transparency"), std::string(steps[position - 1]));
            QCOMPARE(p->gadget().opacity(), std::stoi(steps[position - 1]));
        }
        // Home returns to position 0, which writes 255.
        QTest::keyClick(form->transparencySlider(), Qt::Key_Home);
        QCOMPARE(p->stored("Transparency"), std::string("255"));
    }

    void theFontCommandWritesFourKeysInOrderAndRestylesTheRows() {
        p->start();
        auto form = open();
        QFont chosen("DejaVu Sans");
        chosen.setPointSize(12);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        // Red text with bold, italic and underline set; the file must hold the four keys in order,
        // with Fontstyle=7.
        FontAnswer answer(dialogs::FontChoice{chosen, QColor(Qt::red)});
        const QFont before = p->gadget().font();
        form->fontButton()->click();
        QCOMPARE(answer.asked.size(), std::size_t{1});
        // The dialog opens on the gadget's font and on the palette's window-text colour.
        QCOMPARE(answer.asked[0].font, before);
        QCOMPARE(answer.asked[0].color, QGuiApplication::palette().color(QPalette::WindowText));

        const QByteArray text = p->settingsText();
        QCOMPARE(text, QByteArray("[Settings]\nTextcolor=clRed\nFontname=DejaVu Sans\n"
                                  "Fontsize=12\nFontstyle=7\n"));
        QCOMPARE(p->state.fontStyle, 7);
        QCOMPARE(p->gadget().font().family(), QString("DejaVu Sans"));
        QCOMPARE(p->gadget().fontSize(), 12);
        QCOMPARE(p->gadget().fontColor(), 0x0000FFu);
        // Each drive row's label takes the new font and text colour.
        for (int slot = 0; slot < p->controller->rows().count(); ++slot) {
            QLabel* label = p->controller->rows().at(static_cast<std::size_t>(slot))->driveLabel();
            QCOMPARE(label->font(), p->gadget().font());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
    }

    void strikeOutAloneStoresNoStyle() {
        p->start();
        auto form = open();
        QFont chosen = p->gadget().font();
        chosen.setPointSize(9);
        chosen.setStrikeOut(true);
        FontAnswer answer(dialogs::FontChoice{chosen, QColor(Qt::black)});
        // Calls the slot directly. Strike-out alone is stored as Fontstyle 0, and black as
        // clBlack.
        form->editFont();
        QCOMPARE(p->stored("Fontstyle"), std::string("0"));
        QCOMPARE(p->stored("Textcolor"), std::string("clBlack"));
    }

    void cancellingChangesNothing() {
        p->start();
        auto form = open();
        {
            FontAnswer answer(std::nullopt);
            form->editFont();
        }
        // One cancelling responder answers all three colour commands; three questions and no file
        // mean none of them wrote.
        ColorAnswer cancel(std::nullopt);
        form->editBackgroundColor();
        form->editGaugeBackColor();
        form->editGaugeForeColor();
        QCOMPARE(cancel.asked.size(), std::size_t{3});
        QVERIFY(!QFile::exists(p->settingsPath()));
        // The first row's gauge keeps its white back colour.
        QCOMPARE(p->controller->rows().at(0)->gauge()->backColor(), QColor(Qt::white));
    }

    void colourCommands() {
        p->start();
        auto form = open();
        ColorAnswer green(QColor(0, 255, 0));
        form->editBackgroundColor();
        QCOMPARE(p->gadget().color(), 0x00FF00u);
        QCOMPARE(p->stored("BackgroundColor"), std::string("clLime"));

        form->editGaugeBackColor();
        // The back colour dialog opens on white and the fore colour dialog on (68, 102, 163). Each
        // answer is stored under its own key and applied to every row's gauge.
        QCOMPARE(green.asked.back(), QColor(Qt::white));
        QCOMPARE(p->state.gaugeBackColor, 0x00FF00u);
        QCOMPARE(p->stored("GaugeBackColor"), std::string("clLime"));
        form->editGaugeForeColor();
        QCOMPARE(green.asked.back(), QColor(68, 102, 163));
        QCOMPARE(p->stored("GaugeForeColor"), std::string("clLime"));
        for (int slot = 0; slot < p->controller->rows().count(); ++slot) {
            BarGauge* gauge = p->controller->rows().at(static_cast<std::size_t>(slot))->gauge();
            QCOMPARE(gauge->backColor(), QColor(0, 255, 0));
            QCOMPARE(gauge->foreColor(), QColor(0, 255, 0));
        }
    }

    void aFailedWriteIsReportedAndTheChangeStays() {
        // Root writes through permission bits, so the write would succeed and nothing would be
        // checked.
        if (::geteuid() == 0)
            QSKIP("root writes through permission bits; the unprivileged run covers this");
        p->start();
        auto form = open();
        ::chmod(p->dir.path().toLocal8Bit().constData(), 0555);
        // The folder was made read-only just above, so writing the settings file fails.
        MessageBoxRecorder boxes;
        ColorAnswer green(QColor(0, 255, 0));
        // A real click, so the error travels the way a user's does.
        QTest::mouseClick(form->backgroundColorButton(), Qt::LeftButton);
        ::chmod(p->dir.path().toLocal8Bit().constData(), 0755);
        // Permissions were restored before any check, so a failing QCOMPARE cannot leave a folder
        // that cleanup cannot remove.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        // The message names the settings path and ends with a period, and the new colour stays on
        // the gadget.
        QCOMPARE(boxes.shown[0].text, QString("Unable to write to %1.").arg(p->settingsPath()));
        QCOMPARE(p->gadget().color(), 0x00FF00u);
    }

    void resetAnsweredNoLeavesEverything() {
        p->writeSettings("[Settings]\nTransparency=128\n");
        p->start();
        auto form = open();
        MessageBoxRecorder boxes; // answers OK, which is not Yes
        form->resetToDefaults();
        // The question is "Restart Application?" with Yes and No buttons; any answer but Yes
        // leaves the file, savePlacement, the shell and the running state as they were.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text, QString("Restart Application?"));
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(QFile::exists(p->settingsPath()));
        QVERIFY(p->state.savePlacement);
        QVERIFY(p->shell.started.empty());
        QVERIFY(!runningApplication()->terminated());
    }

    void resetAnsweredYesDeletesRestartsAndWritesNothingMore() {
        p->writeSettings("[Settings]\nTransparency=128\n");
        p->start();
        auto form = open();
        // Every box is answered Yes until the responder is cleared after the call.
        messagebox::setResponder([](const messagebox::Request&) { return QMessageBox::Yes; });
        form->resetToDefaults();
        messagebox::setResponder({});
        QVERIFY(!QFile::exists(p->settingsPath()));
        QVERIFY(!p->state.savePlacement);
        QCOMPARE(p->shell.started, std::vector<std::string>{p->files.executablePath()});
        QVERIFY(runningApplication()->terminated());
        // Moving and resizing the gadget and letting events run for 50 ms gives any placement save
        // its chance; with savePlacement cleared, the file must stay absent.
        p->gadget().move(33, 44);
        p->gadget().resize(400, 300);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(p->settingsPath()));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(SettingsWindowTest)
#include "settingswindow_test.moc"
