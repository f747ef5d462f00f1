/*
 * Drives TSettingsForm as a user would, inside a full Program with two volumes. Buttons and the
 * slider are clicked, called or sent keys, responders answer the colour and font dialogs and the
 * message boxes, and each test then checks the widgets, the settings file text, the program state
 * and the gadget. ColorAnswer and FontAnswer install a responder for their lifetime and record the
 * value each dialog opened with. init builds a fresh Program for every test, and cleanup destroys
 * it and clears the application's Terminated flag.
 */
#include "app/dialogs.h"
#include "drives/diskframe.h"
#include "drives/gauge.h"
#include "program.h"
#include "settings/settingsform.h"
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
    // The lambda captures this, so the object must stay alive while dialogs can be asked; its
    // destructor removes the responder. A nullopt answer cancels every dialog.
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

class SettingsFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> p;
    // Each call builds a new form on the program's state, main form, files and shell; every test
    // starts the program before calling it.
    std::unique_ptr<TSettingsForm> open() {
        return std::make_unique<TSettingsForm>(p->state, *p->form, p->files, p->shell);
    }

private slots:
    void init() {
        p = std::make_unique<Program>();
        twoDrives(*p);
    }
    void cleanup() {
        p.reset();
        // A reset answered yes sets Terminated on the application object, which outlives each
        // Program, so it is cleared here for the next test.
        Application()->Terminated = false;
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
        } buttons[] = {{form->BitBtn1, "Edit Font...", 8},
                       {form->BitBtn4, "Edit Background Color...", 55},
                       {form->BitBtn3, "Edit Gauge Back Color...", 102},
                       {form->BitBtn5, "Edit Gauge Fore Color...", 149},
                       {form->BitBtn2, "Reset to Defaults...", 235}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->text(), QString(b.caption));
            QCOMPARE(b.button->geometry(),
                     QRect(p->dim(8), p->dim(b.top), p->dim(266), p->dim(33)));
        }
        QCOMPARE(form->Label1->text(), QString("Transparency:"));
        QCOMPARE(form->TrackBar1->minimum(), 0);
        QCOMPARE(form->TrackBar1->maximum(), 8);
        // Tab order is checked by walking nextInFocusChain: each widget's successor must be the
        // next one in this list, with the slider between the gauge fore colour button and the
        // reset button.
        QWidget* expected[] = {form->BitBtn1, form->BitBtn4,   form->BitBtn3,
                               form->BitBtn5, form->TrackBar1, form->BitBtn2};
        for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
            QCOMPARE(expected[i]->nextInFocusChain(), expected[i + 1]);
    }

    void openingFollowsTheStoredTransparency_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<int>("opacity");
        // "<absent>" stands where the file has no Transparency key. 0 leaves the slider at 0 and
        // the gadget opaque. 200 and 5 fall between steps, so the slider goes to the nearest step,
        // that step is written, and the gadget keeps the stored value.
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
        // The file is written before start so the program reads it when it starts.
        if (!stored.isEmpty())
            p->writeSettings("[Settings]\nTransparency=" + stored + "\n");
        p->start();
        auto form = open();
        QCOMPARE(form->TrackBar1->value(), position);
        QCOMPARE(QString::fromStdString(p->stored("Transparency")), afterwards);
        QCOMPARE(p->gadget().AlphaBlendValue(), opacity);
    }

    void theSliderWritesEveryStep() {
        p->start();
        auto form = open();
        const char* steps[] = {"230", "204", "178", "153", "128", "102", "76", "51"};
        for (int position = 1; position <= 8; ++position) {
            // Each Right key moves the slider one position, and each move writes that position's
            // step and applies it to the gadget at once.
            QTest::keyClick(form->TrackBar1, Qt::Key_Right);
            QCOMPARE(form->TrackBar1->value(), position);
            QCOMPARE(p->stored("Transparency"), std::string(steps[position - 1]));
            QCOMPARE(p->gadget().AlphaBlendValue(), std::stoi(steps[position - 1]));
        }
        // Home goes back to position 0, which writes 255.
        QTest::keyClick(form->TrackBar1, Qt::Key_Home);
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
        // Red text with bold, italic and underline set; the file must get the four keys in order,
        // with Fontstyle=7.
        FontAnswer answer(dialogs::FontChoice{chosen, QColor(Qt::red)});
        const QFont before = p->gadget().font();
        form->BitBtn1->click();
        QCOMPARE(answer.asked.size(), std::size_t{1});
        // The dialog opens on the gadget's current font and on the palette's window-text colour.
        QCOMPARE(answer.asked[0].font, before);
        QCOMPARE(answer.asked[0].color, QGuiApplication::palette().color(QPalette::WindowText));

        const QByteArray text = p->settingsText();
        QCOMPARE(text, QByteArray("[Settings]\nTextcolor=clRed\nFontname=DejaVu Sans\n"
                                  "Fontsize=12\nFontstyle=7\n"));
        QCOMPARE(p->state.Fontstyle, 7);
        QCOMPARE(p->gadget().font().family(), QString("DejaVu Sans"));
        QCOMPARE(p->gadget().FontSize(), 12);
        QCOMPARE(p->gadget().FontColor(), 0x0000FFu);
        // Every drive row's label takes the new font and text colour, not only the gadget.
        for (int slot = 0; slot < p->form->GaugeCount; ++slot) {
            QLabel* label = p->form->Gauges[static_cast<std::size_t>(slot)]->LabelDrive;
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
        // Calls the slot directly. Strike-out alone stores Fontstyle 0, and black is stored as
        // clBlack.
        form->BitBtn1Click();
        QCOMPARE(p->stored("Fontstyle"), std::string("0"));
        QCOMPARE(p->stored("Textcolor"), std::string("clBlack"));
    }

    void cancellingChangesNothing() {
        p->start();
        auto form = open();
        {
            FontAnswer answer(std::nullopt);
            form->BitBtn1Click();
        }
        // One cancelling responder serves all three colour commands; three questions and no file
        // show that none of them wrote.
        ColorAnswer cancel(std::nullopt);
        form->BitBtn4Click();
        form->BitBtn3Click();
        form->BitBtn5Click();
        QCOMPARE(cancel.asked.size(), std::size_t{3});
        QVERIFY(!QFile::exists(p->settingsPath()));
        QCOMPARE(p->form->Gauges[0]->Gauge1->BackColor(), QColor(Qt::white));
    }

    void colourCommands() {
        p->start();
        auto form = open();
        ColorAnswer green(QColor(0, 255, 0));
        form->BitBtn4Click();
        QCOMPARE(p->gadget().Color(), 0x00FF00u);
        QCOMPARE(p->stored("BackgroundColor"), std::string("clLime"));

        form->BitBtn3Click();
        // The back colour dialog opens on white and the fore colour dialog on (68, 102, 163). Each
        // answer goes under its own key and is applied to every gauge.
        QCOMPARE(green.asked.back(), QColor(Qt::white));
        QCOMPARE(p->state.GaugeBackColor, 0x00FF00u);
        QCOMPARE(p->stored("GaugeBackColor"), std::string("clLime"));
        form->BitBtn5Click();
        QCOMPARE(green.asked.back(), QColor(68, 102, 163));
        QCOMPARE(p->stored("GaugeForeColor"), std::string("clLime"));
        for (int slot = 0; slot < p->form->GaugeCount; ++slot) {
            TGauge* gauge = p->form->Gauges[static_cast<std::size_t>(slot)]->Gauge1;
            QCOMPARE(gauge->BackColor(), QColor(0, 255, 0));
            QCOMPARE(gauge->ForeColor(), QColor(0, 255, 0));
        }
    }

    void aFailedWriteIsReportedAndTheChangeStays() {
        // Root writes through permission bits, so the write would succeed and the test would check
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root writes through permission bits; the unprivileged run covers this");
        p->start();
        auto form = open();
        ::chmod(p->dir.path().toLocal8Bit().constData(), 0555);
        // The folder was made read-only just above, so writing the settings file fails.
        MessageBoxRecorder boxes;
        ColorAnswer green(QColor(0, 255, 0));
        // A real click, so the error travels the way a user's does.
        QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        ::chmod(p->dir.path().toLocal8Bit().constData(), 0755);
        // Permissions were restored before any check, so a failing QCOMPARE cannot leave a folder
        // that cleanup cannot remove.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        // The message names the settings path and ends with a period, and the new colour stays on
        // the gadget.
        QCOMPARE(boxes.shown[0].text, QString("Unable to write to %1.").arg(p->settingsPath()));
        QCOMPARE(p->gadget().Color(), 0x00FF00u);
    }

    void resetAnsweredNoLeavesEverything() {
        p->writeSettings("[Settings]\nTransparency=128\n");
        p->start();
        auto form = open();
        MessageBoxRecorder boxes; // answers OK, which is not Yes
        form->BitBtn2Click();
        // The question is "Restart Application?" with Yes and No buttons; any other answer leaves
        // the file, SavePlacement, the shell and the running state untouched.
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text, QString("Restart Application?"));
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(QFile::exists(p->settingsPath()));
        QVERIFY(p->state.SavePlacement);
        QVERIFY(p->shell.started.empty());
        QVERIFY(!Application()->Terminated);
    }

    void resetAnsweredYesDeletesRestartsAndWritesNothingMore() {
        p->writeSettings("[Settings]\nTransparency=128\n");
        p->start();
        auto form = open();
        // Every box is answered Yes until the responder is cleared after the click.
        messagebox::setResponder([](const messagebox::Request&) { return QMessageBox::Yes; });
        form->BitBtn2Click();
        messagebox::setResponder({});
        QVERIFY(!QFile::exists(p->settingsPath()));
        QVERIFY(!p->state.SavePlacement);
        QCOMPARE(p->shell.started, std::vector<std::string>{p->files.executablePath()});
        QVERIFY(Application()->Terminated);
        // Moving and resizing the gadget, then letting events run for 50 ms, gives any placement
        // save the chance to run; with SavePlacement cleared, the file must stay absent.
        p->gadget().move(33, 44);
        p->gadget().resize(400, 300);
        QTest::qWait(50);
        QVERIFY(!QFile::exists(p->settingsPath()));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(SettingsFormTest)
#include "settingsform_test.moc"
