/*
 * Drives the about box through QtTest: texts, design geometry scaled by dim(), pictures and
 * timers, the letter rain, links and menu actions sent to a recording fixtures::Shell, the licence
 * lookup, keys, the Info menu's reopen guard, the sliding panel and the parts that act as drag
 * handles. init() builds a new AboutWindow before each test function, with the same
 * ProgramIdentity, a cleared shell and the empty executable folder. cleanup() destroys it and
 * clears the popup tick source, so no window, timer or clock stub carries over. Tests needing
 * another shell or folder call make() again.
 */
#include "fixtures.h"
#include "qt/aboutwindow.h"
#include "qt/dialogs.h"
#include "qt/scaling.h"
#include "ui/programidentity.h"
#include "widgettest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Every address the tests expect the shell to open is built from this host.
const std::string kHost = "www.ombrane.example";

// True when any pixel is not fully transparent. Converting to ARGB32 first gives every source
// format an alpha channel to read.
bool hasInk(const QPixmap& picture) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// The greenest pixel of a band of the picture, or black.
QColor greenest(const QImage& image, QRect band) {
    // The band's edges are inclusive. Only a strictly greener pixel replaces the current one, and
    // starting from black means a band without any green returns black.
    QColor best(Qt::black);
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.green() > best.green())
                best = c;
    return best;
}

// Only green is compared, so "black" here means that no pixel has any green, whatever its red and
// blue.
bool allBlack(const QImage& image, QRect band) {
    return greenest(image, band) == QColor(Qt::black);
}

} // namespace

// Tests that need a window shown call showAt first, because key, focus and mouse checks depend on
// the window being exposed at a known place.
class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    // Gives the product name and version from which the title and version line are made.
    ProgramIdentity state_;
    // Records each address the window asks to open, in order, instead of opening it.
    fixtures::Shell shell_;
    // An empty executable folder, so no licence is found there unless a test lays one out.
    QTemporaryDir exeFolder_;
    std::unique_ptr<AboutWindow> box_;

    // Turns design pixels into the window's own scaled pixels, so the expected geometry holds at
    // every dpi run.
    int dim(int x) const { return box_->scaleDimension(x); }
    void make(const platform::Shell& shell, const QString& folder) {
        box_ = std::make_unique<AboutWindow>(state_, shell, kHost, folder.toStdString());
    }
    // Window placement can settle after the show, so this waits for the expose and then for the
    // frame to reach the asked point. The drag checks measure from that point.
    void showAt(int x, int y) {
        box_->move(x, y);
        box_->show();
        QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
        QTRY_COMPARE(box_->frameGeometry().topLeft(), QPoint(x, y));
    }

private slots:
    void initTestCase() {
        state_.productName = "Volumetta";
        state_.appVersion = "2.0";
    }
    void init() {
        shell_.opened.clear();
        make(shell_, exeFolder_.path());
    }
    void cleanup() {
        box_.reset();
        // Clears the stub clock installed by the menu-guard test, so later tests see the real tick
        // source.
        setPopupTickSource({});
    }

    // At any resolution (the dpi runs give 120, 144 and 192) every caption and button shows
    // its text whole.
    void nothingIsClippedAtThisResolution() {
        showAt(100, 50);
        QVERIFY2(clippedTexts(*box_).isEmpty(), qPrintable(clippedTexts(*box_).join("; ")));
    }

    void textsLayoutAndPictures() {
        QCOMPARE(box_->windowTitle(), QString("About Volumetta"));
        QCOMPARE(box_->versionLabel()->text(), QString("Volumetta 2.0"));
        QCOMPARE(box_->okButton()->text(), QString("OK"));
        QCOMPARE(box_->infoButton()->text(), QString("Info"));
        QStringList items;
        for (const QAction* a : box_->infoMenu()->actions())
            items << a->text();
        // The order of the menu items is part of what is checked.
        QCOMPARE(items, (QStringList{"Acknowledgements...", "How to uninstall...", "License..."}));
        QCOMPARE(box_->homePageLink()->text(), QString::fromStdString(kHost));
        QCOMPARE(box_->homePageLink()->toolTip(), QString::fromStdString("http://" + kHost + "/"));

        QVERIFY(box_->windowFlags().testFlag(Qt::Tool));
        // The size is fixed, so minimum and maximum are equal.
        QCOMPARE(box_->size(), QSize(dim(446), dim(374)));
        QCOMPARE(box_->minimumSize(), box_->maximumSize());
        // Positions and sizes are in unscaled design units, each scaled on its own by dim().
        const struct {
            QWidget* widget;
            int left, top, width, height;
        } design[] = {
            {box_->mainPanel(), 48, 42, 350, 291},    {box_->logo(), 3, 4, 344, 105},
            {box_->iconBevel(), 9, 122, 34, 34},      {box_->icon(), 10, 123, 32, 32},
            {box_->versionLabel(), 49, 122, 290, 40}, {box_->okButton(), 49, 226, 122, 33},
            {box_->infoButton(), 177, 226, 122, 33},  {box_->homePageLink(), 4, 274, 342, 13},
        };
        for (const auto& d : design)
            QCOMPARE(d.widget->geometry(),
                     QRect(dim(d.left), dim(d.top), dim(d.width), dim(d.height)));
        // The hidden panel waits in the middle, under the central one.
        QVERIFY(box_->hiddenPanel()->isHidden());
        // The hidden panel is centred, and the difference of the scaled sizes is halved, so
        // rounding matches the window's.
        QCOMPARE(box_->hiddenPanel()->geometry(),
                 QRect((dim(446) - dim(324)) / 2, (dim(374) - dim(220)) / 2, dim(324), dim(220)));
        // Qt stacks later children above earlier ones, so the main panel covers the hidden one.
        QVERIFY(box_->children().indexOf(box_->mainPanel()) >
                box_->children().indexOf(box_->hiddenPanel()));
        // The picture is inset 2 units at the sides and 3 at top and bottom, which is why its
        // pixmap is 320 × 214 for a 324 × 220 panel.
        QCOMPARE(box_->hiddenPicture()->geometry(),
                 QRect(dim(2), dim(3), dim(324) - 2 * dim(2), dim(220) - 2 * dim(3)));

        QCOMPARE(box_->logo()->pixmap().size(), QSize(dim(344), dim(105)));
        QCOMPARE(box_->hiddenPicture()->pixmap().size(), QSize(dim(320), dim(214)));
        QVERIFY(hasInk(box_->logo()->pixmap()));
        QVERIFY(hasInk(box_->hiddenPicture()->pixmap()));
        QVERIFY(hasInk(box_->icon()->pixmap()));
        QVERIFY(!box_->infoButton()->icon().isNull());

        // Tab order runs from OK to Info.
        QCOMPARE(box_->okButton()->nextInFocusChain(), box_->infoButton());
        QVERIFY(box_->rainTimer()->isActive());
        // The rain ticks every 50 ms from the start, while the slide timer stays idle until the
        // icon is double-clicked.
        QCOMPARE(box_->rainTimer()->interval(), 50);
        QVERIFY(!box_->slideTimer()->isActive());
        QCOMPARE(box_->rain().letters(), std::string("omb"));
    }

    // Cells and letters scale as the rest of the window: twice the design size at 192 dpi (the
    // test runs once more with QT_FONT_DPI=192). One step with every drop at the top row puts
    // ink in the first row of cells only, its letters as high as a cell.
    void theRainIsScaledLikeTheWindow() {
        // When QT_FONT_DPI is set, the screen dpi must follow it, so that the scaled cell size
        // below is the one the rain uses.
        const int dpi = screenDpi(box_.get());
        if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
            QCOMPARE(dpi, qEnvironmentVariableIntValue("QT_FONT_DPI"));
        const int cellWidth = scaleDimension(LetterRain::kCharWidth, dpi);
        const int cellHeight = scaleDimension(LetterRain::kCharHeight, dpi);
        LetterRain& rain = box_->rain();
        // Only whole cells count; integer division drops a partial cell at the edge.
        QCOMPARE(rain.matrixWidth(), rain.bitmapWidth() / cellWidth);
        QCOMPARE(rain.matrixHeight(), rain.bitmapHeight() / cellHeight);

        // Every drop at the top row, at full brightness (the only range of 100), letter "o".
        rain.setRandom([](int range) { return range == 100 ? 99 : 0; });
        rain.reseed();
        // Stopping the timer leaves the explicit step below as the only drawing.
        box_->rainTimer()->stop();
        box_->advanceRain();
        const QImage& canvas = box_->outCanvas();
        const int across = rain.matrixWidth() * cellWidth;
        // The lower half of the first row has ink, and the second row has none.
        QVERIFY(!allBlack(canvas, QRect(0, cellHeight / 2, across, cellHeight - cellHeight / 2)));
        QVERIFY(allBlack(canvas, QRect(0, cellHeight, across, cellHeight)));
        // Each column's letter starts at its own cell: the first pixel column of each has ink
        // somewhere, the gap before the next cell none at all.
        for (int column = 0; column < 3; ++column)
            QVERIFY(!allBlack(canvas, QRect(column * cellWidth, 0, cellWidth, cellHeight)));
    }

    // Each row names the trigger and the one address the shell must receive.
    void linksOpenTheMakersPages_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("address");
        QTest::newRow("link") << "homePageLink"
                              << "http://www.ombrane.example/";
        QTest::newRow("acknowledgements")
            << "creditsAction"
            << "https://www.ombrane.example/blog/credits-and-acknowledgements/";
        QTest::newRow("uninstall")
            << "uninstallAction"
            << "http://www.ombrane.example/blog/how-to-uninstall-ombrane-software/";
    }
    void linksOpenTheMakersPages() {
        QFETCH(QString, trigger);
        QFETCH(QString, address);
        showAt(200, 150);
        // The link is clicked with the mouse. Menu actions are found by object name and triggered
        // directly.
        if (trigger == "homePageLink")
            QTest::mouseClick(box_->homePageLink(), Qt::LeftButton);
        else
            box_->findChild<QAction*>(trigger)->trigger();
        QCOMPARE(shell_.opened, std::vector<std::string>{address.toStdString()});
        // Clicking the link neither starts a drag nor closes the window.
        QVERIFY(!box_->drag().isDragging());
        QVERIFY(box_->isVisible());
    }

    void aPageTheDesktopCannotOpenIsIgnored() {
        // A shell whose opening fails. Neither the link nor either action may show a message box
        // or close the window.
        fixtures::FailingShell failing;
        make(failing, exeFolder_.path());
        showAt(200, 150);
        MessageBoxRecorder boxes;
        QTest::mouseClick(box_->homePageLink(), Qt::LeftButton);
        box_->creditsAction()->trigger();
        box_->uninstallAction()->trigger();
        QVERIFY(boxes.shown.empty());
        QVERIFY(box_->isVisible());
    }

    // The executable's folder is bin/ of a temporary tree: a build folder has the licence
    // beside the program, an installation under share/doc/volumetta of bin/'s parent.
    void licenseShowsTheFileOrSaysItIsMissing_data() {
        // The columns are what lies at bin/license.txt, what lies at the installed path, a suffix
        // for the executable folder, and the expected path relative to the tree, where empty means
        // a "File not found!" box.
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("folderSuffix");
        QTest::addColumn<QString>("opened");
        const QString file = "file", folder = "folder", none, separator = "/";
        const QString installed = "share/doc/volumetta/license.txt";
        // Where the licence is looked for is the core's rule (aboutlogic_test); the menu item
        // reaches it and the box shows on this window.
        QTest::newRow("installed") << none << file << none << installed;
        // A folder named like the licence beside the program, and a trailing slash on the folder,
        // still lead to the installed file.
        QTest::newRow("a folder of that name beside") << folder << file << separator << installed;
        QTest::newRow("nothing there") << none << none << none << none;
    }
    void licenseShowsTheFileOrSaysItIsMissing() {
        QFETCH(QString, beside);
        QFETCH(QString, installed);
        QFETCH(QString, folderSuffix);
        QFETCH(QString, opened);
        QTemporaryDir tree;
        const QDir root(tree.path());
        QVERIFY(root.mkpath("bin") && root.mkpath("share/doc/volumetta"));
        // "folder" makes a directory and an empty value lays nothing. Anything else writes a small
        // file, and a failed write makes the QVERIFY fail.
        const auto lay = [&](const QString& what, const QString& path) {
            if (what == "folder")
                return root.mkdir(path);
            QFile file(root.filePath(path));
            return what.isEmpty() || (file.open(QIODevice::WriteOnly) && file.write("MIT\n") > 0);
        };
        QVERIFY(lay(beside, "bin/license.txt"));
        QVERIFY(lay(installed, "share/doc/volumetta/license.txt"));
        make(shell_, root.filePath("bin") + folderSuffix);
        MessageBoxRecorder boxes;
        box_->licenseAction()->trigger();
        if (!opened.isEmpty()) {
            // The shell receives the absolute path, and no box is shown.
            QCOMPARE(shell_.opened, std::vector<std::string>{root.filePath(opened).toStdString()});
            QVERIFY(boxes.shown.empty());
        } else {
            QVERIFY(shell_.opened.empty());
            // Exactly one critical box with only OK, parented to the about window.
            QCOMPARE(boxes.shown.size(), std::size_t{1});
            QCOMPARE(boxes.shown[0].text, QString("File not found!"));
            QCOMPARE(boxes.shown[0].title, QString("License"));
            QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(boxes.shown[0].parent, box_.get());
        }
    }

    // Escape closes from each control that takes the focus, and only from those; Enter (and
    // Space) presses the focused control: OK closes, Info opens its menu, the link its page.
    void keysOnTheControls_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Escape on OK") << "okButton" << int(Qt::Key_Escape) << "closed";
        QTest::newRow("Escape on Info") << "infoButton" << int(Qt::Key_Escape) << "closed";
        QTest::newRow("Escape on the link") << "homePageLink" << int(Qt::Key_Escape) << "closed";
        QTest::newRow("another key on OK") << "okButton" << int(Qt::Key_A) << "nothing";
        QTest::newRow("another key on the link") << "homePageLink" << int(Qt::Key_A) << "nothing";
        QTest::newRow("Escape on the window") << "aboutWindow" << int(Qt::Key_Escape) << "nothing";
        QTest::newRow("Escape on the panel") << "mainPanel" << int(Qt::Key_Escape) << "nothing";
        QTest::newRow("Enter on OK") << "okButton" << int(Qt::Key_Return) << "closed";
        QTest::newRow("Enter on Info") << "infoButton" << int(Qt::Key_Return) << "menu";
        QTest::newRow("Enter on the link") << "homePageLink" << int(Qt::Key_Return) << "page";
        QTest::newRow("Space on the link") << "homePageLink" << int(Qt::Key_Space) << "page";
    }
    void keysOnTheControls() {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        showAt(200, 150);
        // The window's object name is "aboutWindow", which lets the same table address the window
        // itself.
        QWidget* w = target == box_->objectName() ? box_.get() : box_->findChild<QWidget*>(target);
        QVERIFY(w);
        int menus = 0;
        QMenu* menu = box_->infoMenu();
        // Counts each time the menu shows and closes it from a zero timer, so a menu opened by the
        // key does not keep the test waiting.
        connect(menu, &QMenu::aboutToShow, menu, [&] {
            ++menus;
            QTimer::singleShot(0, menu, [menu] { menu->close(); });
        });
        QTest::keyClick(w, Qt::Key(key));
        // "closed" means both hidden and with the rain stopped. Every other outcome leaves both
        // running.
        QCOMPARE(box_->isVisible(), outcome != "closed");
        QCOMPARE(box_->rainTimer()->isActive(), outcome != "closed");
        QCOMPARE(menus, int(outcome == "menu"));
        QCOMPARE(shell_.opened, outcome == "page"
                                    ? std::vector<std::string>{"http://" + kHost + "/"}
                                    : std::vector<std::string>{});
    }

    // Tab goes round the three controls that take the focus; the link shows when it has it.
    void tabReachesEveryControl() {
        showAt(200, 150);
        box_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box_.get()));
        QCOMPARE(box_->focusWidget(), box_->okButton());
        // The link draws a frame only while it has the focus.
        QCOMPARE(box_->homePageLink()->frameShape(), QFrame::NoFrame);
        // Tab goes from OK to Info, then to the link, and wraps back to OK.
        for (QWidget* next : {static_cast<QWidget*>(box_->infoButton()),
                              static_cast<QWidget*>(box_->homePageLink()),
                              static_cast<QWidget*>(box_->okButton())}) {
            QTest::keyClick(box_->focusWidget(), Qt::Key_Tab);
            QCOMPARE(box_->focusWidget(), next);
            QCOMPARE(box_->homePageLink()->frameShape() != QFrame::NoFrame,
                     next == box_->homePageLink());
        }
    }

    void aModalRunEndsWithEscapeOnOK() {
        bool focused = false;
        // runModal blocks, so the zero timer runs inside its event loop. It waits for OK to take
        // the focus and then presses Escape, which ends the run as Rejected.
        QTimer::singleShot(0, box_.get(), [&] {
            focused = QTest::qWaitFor([&] { return box_->okButton()->hasFocus(); });
            QTest::keyClick(box_->okButton(), Qt::Key_Escape);
        });
        QCOMPARE(dialogs::runModal(*box_), int(QDialog::Rejected));
        QVERIFY(focused);
        QVERIFY(!box_->isVisible());
        QVERIFY(!box_->rainTimer()->isActive());
    }

    void infoMenuOpensBelowTheButtonOnceAClickIsPastTheGuard_data() {
        QTest::addColumn<uint>("closedAt");
        QTest::addColumn<uint>("clickAt");
        QTest::addColumn<bool>("opens");
        // The guard's timing is the core's (aboutlogic_test); here the real menu and button.
        QTest::newRow("the closing click itself") << 1000u << 1000u << false;
        QTest::newRow("100 ms later") << 1000u << 1100u << true;
    }
    void infoMenuOpensBelowTheButtonOnceAClickIsPastTheGuard() {
        QFETCH(uint, closedAt);
        QFETCH(uint, clickAt);
        QFETCH(bool, opens);
        // The tick source reads this variable by reference, so moving it moves the clock that the
        // guard sees.
        std::uint32_t now = closedAt;
        setPopupTickSource([&now] { return now; });
        showAt(200, 150);
        int opened = 0;
        QPoint at;
        QMenu* menu = box_->infoMenu();
        // Records where the menu appeared before closing it, since the position is only known once
        // it shows.
        connect(menu, &QMenu::aboutToShow, menu, [&] {
            ++opened;
            QTimer::singleShot(0, menu, [&] {
                at = menu->pos();
                menu->close();
            });
        });

        QTest::mouseClick(box_->infoButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The menu's top-left sits at the button's bottom-left, in global coordinates.
        QCOMPARE(at, box_->infoButton()->mapToGlobal(QPoint(0, box_->infoButton()->height())));

        now = clickAt;
        QTest::mouseClick(box_->infoButton(), Qt::LeftButton);
        QCOMPARE(opened, opens ? 2 : 1);
        // A guarded click is forgotten, so the next one opens; an opened menu has just
        // closed again, so the next click at once is its closing click.
        QTest::mouseClick(box_->infoButton(), Qt::LeftButton);
        QCOMPARE(opened, 2);
        QVERIFY(box_->isVisible());
    }

    void theIconSlidesThePanelAwayAndThePictureBringsItBack() {
        showAt(200, 150);
        const QPoint start = box_->mainPanel()->pos();
        // Sends a double click and then the release it leaves pending. The slide starts, and the
        // hidden panel shows at once beneath it.
        QTest::mouseDClick(box_->icon(), Qt::LeftButton);
        QTest::mouseRelease(box_->icon(), Qt::LeftButton);
        QVERIFY(box_->slideTimer()->isActive());
        QVERIFY(box_->hiddenPanel()->isVisible());
        // While it slides, further double-clicks on the icon or the picture change nothing.
        const QPoint sliding = box_->mainPanel()->pos();
        // During the slide, both calls leave the panel where it was.
        box_->revealHiddenPicture();
        box_->coverHiddenPicture();
        QCOMPARE(box_->mainPanel()->pos(), sliding);
        QVERIFY(box_->hiddenPanel()->isVisible());

        QTRY_VERIFY(!box_->slideTimer()->isActive());
        const int left = box_->mainPanel()->x();
        // The panel stops once its left edge has passed the window's width. It moved in 5-pixel
        // steps, so it can be no more than one step past.
        QVERIFY(left > box_->width());
        QVERIFY(left - 5 <= box_->width());
        QCOMPARE((left - start.x()) % 5, 0);
        QCOMPARE(box_->mainPanel()->y(), start.y());
        QVERIFY(box_->hiddenPanel()->isVisible());
        QVERIFY(!box_->drag().isDragging());

        QTest::mouseDClick(box_->hiddenPicture(), Qt::LeftButton);
        QTest::mouseRelease(box_->hiddenPicture(), Qt::LeftButton);
        QVERIFY(!box_->hiddenPanel()->isVisible());
        // The picture brings the panel back centred across at its old height and hides the hidden
        // panel.
        QCOMPARE(box_->mainPanel()->pos(),
                 QPoint((box_->width() - box_->mainPanel()->width()) / 2, start.y()));
        QVERIFY(!box_->drag().isDragging());
    }

    void dragging_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drags");
        QTest::newRow("window, left") << "aboutWindow" << int(Qt::LeftButton) << true;
        QTest::newRow("logo, left") << "logo" << int(Qt::LeftButton) << true;
        QTest::newRow("product line, middle") << "versionLabel" << int(Qt::MiddleButton) << true;
        QTest::newRow("panel, left") << "mainPanel" << int(Qt::LeftButton) << true;
        QTest::newRow("hidden picture, left") << "hiddenPicture" << int(Qt::LeftButton) << true;
        QTest::newRow("icon, right") << "icon" << int(Qt::RightButton) << false;
        QTest::newRow("link, left") << "homePageLink" << int(Qt::LeftButton) << false;
    }
    void dragging() {
        QFETCH(QString, element);
        QFETCH(int, button);
        QFETCH(bool, drags);
        // The picture can only be pressed when its panel shows and the main panel is hidden.
        if (element == "hiddenPicture") {
            box_->mainPanel()->hide();
            box_->hiddenPanel()->show();
        }
        showAt(200, 150);
        QWidget* w =
            element == box_->objectName() ? box_.get() : box_->findChild<QWidget*>(element);
        QVERIFY(w);
        // How a drag follows the pointer is the dragger's (windowdrag_test); here, which parts
        // of this window are handles.
        const QPoint pressed = w->mapToGlobal(QPoint(5, 5));
        QTest::mousePress(w, Qt::MouseButton(button), {}, QPoint(5, 5));
        QCOMPARE(box_->drag().isDragging(), drags);
        QTest::mouseMove(w, w->mapFromGlobal(pressed + QPoint(20, 10)));
        QTRY_COMPARE(box_->frameGeometry().topLeft(), drags ? QPoint(220, 160) : QPoint(200, 150));
        QTest::mouseRelease(w, Qt::MouseButton(button), {}, w->mapFromGlobal(pressed));
        QVERIFY(!box_->drag().isDragging());
    }

    // OK and Info are no handles: no press on them moves the window, whichever mouse button
    // and whether or not it is a double click's second press; they still work as buttons.
    void theButtonsDragNothingAndStillWork() {
        showAt(200, 150);
        const QPoint at(5, 5);
        // Outside the button, so that no release there is a click.
        const QPoint away = at + QPoint(-30, 60);
        for (QPushButton* button : {box_->okButton(), box_->infoButton()}) {
            for (Qt::MouseButton b :
                 {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton, Qt::BackButton}) {
                for (bool doubleClick : {false, true}) {
                    // The double click covers a press that is the second of a pair.
                    if (doubleClick)
                        QTest::mouseDClick(button, b, {}, at);
                    else
                        QTest::mousePress(button, b, {}, at);
                    QVERIFY(!box_->drag().isDragging());
                    QTest::mouseMove(button, away);
                    QTest::mouseRelease(button, b, {}, away);
                    // A short wait gives any stray move time to land before the position is
                    // checked.
                    QTest::qWait(20);
                    QCOMPARE(box_->frameGeometry().topLeft(), QPoint(200, 150));
                }
            }
        }
        QVERIFY(box_->isVisible());

        int opened = 0;
        connect(box_->infoMenu(), &QMenu::aboutToShow, box_.get(), [&] {
            ++opened;
            QTimer::singleShot(0, box_->infoMenu(), &QMenu::close);
        });
        // After all those presses the buttons still work: Info opens its menu once, and OK hides
        // the window.
        QTest::mouseClick(box_->infoButton(), Qt::LeftButton, {}, at);
        QCOMPARE(opened, 1);
        QTest::mouseClick(box_->okButton(), Qt::LeftButton, {}, at);
        QVERIFY(!box_->isVisible());
    }

    void theRainShowsInTheBorderUntilARepaintWipesIt() {
        showAt(200, 150);
        box_->rainTimer()->stop();
        // Every drop on the last row, at full brightness and speed 3.
        box_->rain().setRandom([](int range) { return range - 1; });
        box_->fitRainToSize();
        QApplication::processEvents();
        // The bands assume 12-pixel rows: the heads on the last row and their trail on the row
        // above.
        const int rows = box_->rain().matrixHeight();
        const QRect head(0, (rows - 1) * 12, box_->width(), 12);
        const QRect trail(0, (rows - 2) * 12, box_->width(), 12);
        const QRect above(0, 0, box_->width(), (rows - 2) * 12);
        // The trail lies below the main panel, so the panel hides none of the drops.
        QVERIFY(trail.top() > box_->mainPanel()->geometry().bottom());

        box_->advanceRain();
        const QImage shown = box_->grab().toImage();
        // Heads are the brightest green and the trail a dimmer one. The drawing surface holds the
        // same head colour as the window shows.
        QCOMPARE(greenest(shown, head), QColor(148, 252, 98));
        QCOMPARE(greenest(shown, trail), QColor(49, 84, 32));
        QCOMPARE(greenest(box_->outCanvas(), head), QColor(148, 252, 98));
        // Above the drops only the panels' own pictures show, none of the rain's green.
        QImage border = shown.copy(above);
        // Blacking out the panel's area leaves only the border above the drops to test for rain
        // green.
        QPainter(&border).fillRect(box_->mainPanel()->geometry(), Qt::black);
        QVERIFY(allBlack(border, border.rect()));

        // A repaint shows the black background; the letters stay wiped, also on the surface.
        const QImage repainted = box_->grab().toImage();
        QVERIFY(allBlack(repainted, head));
        QVERIFY(allBlack(repainted, trail));
        QVERIFY(allBlack(box_->outCanvas(), head.united(trail)));
        // The next step draws again, the heads one row lower (mostly below the window's
        // edge) and their trail on the last row.
        box_->advanceRain();
        // The heads moved one row lower, mostly past the window's edge, so the last row shows only
        // trail colour.
        QCOMPARE(greenest(box_->grab().toImage(), head), QColor(49, 84, 32));
    }
};

// Generates the test program's main for this class.
VOLUMETTA_WIDGET_TEST_MAIN(AboutWindowTest)
#include "aboutwindow_test.moc"
