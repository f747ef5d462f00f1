/*
 * Exercises the settings window's Volumes list over a fake mount table. It checks that every mount
 * is listed with its tick and the reason the rule hides it. A tick change at once alters the
 * controller's drive rows and the [Volumes] section of the settings file. The list is also driven
 * by keyboard alone, mounted paths chosen but absent get no row, and a failed write is reported
 * and undone. Each test gets a fresh Program in init, and start() builds its controller over the
 * MountTable with no network. The list is opened through a click or Enter on the window's
 * "Volumes..." button.
 */
#include "program.h"
#include "qt/settingswindow.h"
#include "qt/volumelist.h"
#include "widgettest.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using V = platform::MountVerdict;

// The drives of the fixture, and with them mounts the rule hides.
struct MountTable : public fixtures::Volumes {
    // What listMounts reports, in the order mount() was called.
    std::vector<platform::MountFacts> mounts;
    // Every mount answers; only a drive is listed as one.
    void mount(platform::MountFacts m) {
        add(m.root, {1000, 400, "", true});
        // Drops the root that add just appended whenever the verdict is anything but Drive.
        if (m.verdict != V::Drive)
            roots.pop_back();
        mounts.push_back(std::move(m));
    }
    std::vector<platform::MountFacts> listMounts() const override { return mounts; }
};

} // namespace

// Each test gets a fresh Program and mount table from init; resetting the controller and calling
// start() again stands for a restart over the same settings file.
class VolumeListTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> program_;
    MountTable table_;

    // Uses table_ as the volumes service and no network, with the platform's own profile, clock
    // and state stores.
    void start() {
        Program& p = *program_;
        p.controller = std::make_unique<AppController>(
            ProgramServices{p.files, platform::profileStore(), p.record, table_, p.locale, p.shell,
                            fixtures::noNetwork(), platform::systemInfo(), platform::clock(),
                            platform::stateStore()});
    }
    // The drive rows the controller currently shows, by mount point.
    std::vector<std::string> rows() const { return program_->controller->rows().driveList(); }
    // The Volumes list as a click on "Volumes..." opens it.
    VolumeList* openList(SettingsWindow& window) {
        QTest::mouseClick(window.volumesButton(), Qt::LeftButton);
        return window.volumeList();
    }
    // Ticks or clears the item as the space key does.
    static void toggle(QTreeWidget* list, int index) {
        // The item is made current first because Space acts on the current item.
        list->setCurrentItem(list->topLevelItem(index));
        QTest::keyClick(list, Qt::Key_Space);
    }
    static bool ticked(QTreeWidget* list, int index) {
        return list->topLevelItem(index)->checkState(0) == Qt::Checked;
    }
    // Cuts the settings text at "[Volumes]", so comparisons ignore whatever sections come before
    // it.
    QByteArray volumesSection() const {
        const QByteArray text = program_->settingsText();
        return text.mid(text.indexOf("[Volumes]"));
    }

private slots:
    void init() {
        program_ = std::make_unique<Program>();
        table_ = MountTable();
        // Two drives plus three mounts the rule hides, one per verdict; /mnt/m10 shares /dev/sdb1
        // with /mnt/m2 and is the repeat.
        table_.mount({"/", "ext4", "/dev/sda1", V::Drive});
        table_.mount({"/proc", "proc", "proc", V::PseudoFileSystem});
        table_.mount({"/mnt/m2", "ext4", "/dev/sdb1", V::Drive});
        table_.mount({"/mnt/m10", "ext4", "/dev/sdb1", V::RepeatedDevice});
        table_.mount({"/snap/core/1", "squashfs", "/dev/loop0", V::SnapImage});
    }
    void cleanup() {
        program_.reset();
        runningApplication()->clearTerminated();
    }

    // Rows come drives first, in mount order, then the hidden mounts in mount order, each hidden
    // one with its reason in column 1 and drives with an empty reason.
    void listsEveryMountWithItsTickAndReason() {
        start();
        SettingsWindow window(program_->look(), program_->settings(), program_->identity(),
                              program_->files, program_->shell);
        QCOMPARE(window.volumesButton()->text(), QString("Volumes..."));
        VolumeList* list = openList(window);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), QString("Volumes"));
        QTreeWidget* mounts = list->mountList();
        const struct {
            const char* point;
            const char* type;
            const char* device;
            bool ticked;
            const char* reason;
        } expected[] = {{"/", "ext4", "/dev/sda1", true, ""},
                        {"/mnt/m2", "ext4", "/dev/sdb1", true, ""},
                        {"/proc", "proc", "proc", false, "pseudo file system"},
                        {"/mnt/m10", "ext4", "/dev/sdb1", false, "repeated device"},
                        {"/snap/core/1", "squashfs", "/dev/loop0", false, "snap image"}};
        QCOMPARE(mounts->topLevelItemCount(), int(std::size(expected)));
        for (int i = 0; i < mounts->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = mounts->topLevelItem(i);
            QCOMPARE(item->text(0), QString(expected[i].point));
            QCOMPARE(item->text(1), QString(expected[i].reason));
            QCOMPARE(item->text(2), QString(expected[i].type));
            QCOMPARE(item->text(3), QString(expected[i].device));
            QCOMPARE(ticked(mounts, i), expected[i].ticked);
        }
        // Opening changes nothing.
        QVERIFY(!program_->settingsText().contains("[Volumes]"));
    }

    // Index 0 is "/" and index 4 the snap image, in the order the listing test shows.
    void aTickShowsOrHidesTheRowAtOnceAndIsStored() {
        start();
        QCOMPARE(rows(), (std::vector<std::string>{"/", "/mnt/m2"}));
        const int rowCount = program_->controller->rows().count();
        SettingsWindow window(program_->look(), program_->settings(), program_->identity(),
                              program_->files, program_->shell);
        QTreeWidget* mounts = openList(window)->mountList();

        toggle(mounts, 0); // clear "/"
        QVERIFY(!ticked(mounts, 0));
        QCOMPARE(rows(), (std::vector<std::string>{"/mnt/m2"}));
        QCOMPARE(program_->controller->rows().count(), rowCount - 1);
        // Clearing a drive stores it under Hide1.
        QCOMPARE(volumesSection(), QByteArray("[Volumes]\nHide1=/\n"));

        toggle(mounts, 4); // tick the snap image
        QVERIFY(ticked(mounts, 4));
        QCOMPARE(rows(), (std::vector<std::string>{"/mnt/m2", "/snap/core/1"}));
        QCOMPARE(program_->controller->rows().count(), rowCount);
        QCOMPARE(volumesSection(), QByteArray("[Volumes]\nHide1=/\nShow1=/snap/core/1\n"));

        toggle(mounts, 0); // "/" back to what the rule does
        QCOMPARE(rows(), (std::vector<std::string>{"/", "/mnt/m2", "/snap/core/1"}));
        // Returning "/" to the rule's choice leaves Hide1 with an empty value rather than removing
        // it; Show1 stays.
        QCOMPARE(volumesSection(), QByteArray("[Volumes]\nHide1=\nShow1=/snap/core/1\n"));

        // The next start comes up with the choice.
        program_->controller.reset();
        // The fresh controller reads the stored choices back from the same settings file.
        start();
        QCOMPARE(rows(), (std::vector<std::string>{"/", "/mnt/m2", "/snap/core/1"}));
    }

    // Opened with Enter on "Volumes...": Tab goes round the list and Close; Escape closes from
    // either; Enter presses the focused button, and in the list the default one, Close; Space
    // ticks. Once the list is closed the settings window has the keyboard again.
    void theKeyboardAlone_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        // closes says whether the key should close the list; Space and Tab leave it open.
        QTest::newRow("Escape in the list") << "mountList" << int(Qt::Key_Escape) << true;
        QTest::newRow("Escape on Close") << "closeButton" << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter on Close") << "closeButton" << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in the list") << "mountList" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in the list") << "mountList" << int(Qt::Key_Enter) << true;
        QTest::newRow("Space in the list") << "mountList" << int(Qt::Key_Space) << false;
        QTest::newRow("Tab in the list") << "mountList" << int(Qt::Key_Tab) << false;
    }
    void theKeyboardAlone() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, closes);
        start();
        SettingsWindow window(program_->look(), program_->settings(), program_->identity(),
                              program_->files, program_->shell);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus goes on the button first so that Return presses it, opening the list without the
        // mouse.
        window.volumesButton()->setFocus();
        QTest::keyClick(window.volumesButton(), Qt::Key_Return);
        VolumeList* list = window.volumeList();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowActive(list));
        auto* target = list->findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus();
        // Keypad Enter carries the keypad modifier, as a real keypad key does.
        QTest::keyClick(target, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(list->isVisible(), !closes);
        QVERIFY(window.isVisible());
        if (closes) {
            QTRY_COMPARE(QApplication::activeWindow(), &window);
            // Closing hands focus back to the button that opened the list.
            QCOMPARE(QApplication::focusWidget(), window.volumesButton());
        }
        // Only Space ticks: the first mount, "/", is cleared.
        QCOMPARE(ticked(list->mountList(), 0), key != Qt::Key_Space);
        // From the list, Tab moves to Close, and a second Tab wraps back to the list.
        if (key == Qt::Key_Tab) {
            QCOMPARE(list->focusWidget(), list->closeButton());
            QTest::keyClick(list->closeButton(), Qt::Key_Tab);
            QCOMPARE(list->focusWidget(), list->mountList());
        }
    }

    void aChosenVolumeThatIsNotMountedHasNoRow() {
        // Show1 names an unmounted path, so it adds no row; Hide1 hides /mnt/m2, and Hide2 names
        // another unmounted path, leaving only "/".
        program_->writeSettings(
            "[Volumes]\nShow1=/media/gone\nHide1=/mnt/m2\nHide2=/media/also%20gone\n");
        start();
        QCOMPARE(rows(), (std::vector<std::string>{"/"}));
        QCOMPARE(program_->controller->rows().count(), 1);
    }

    void aTickThatCannotBeStoredIsReportedAndGoesBack() {
        // A folder where the file should be: no write reaches it, not even root's.
        QVERIFY(QDir(program_->dir.path()).mkdir("settings.ini"));
        start();
        SettingsWindow window(program_->look(), program_->settings(), program_->identity(),
                              program_->files, program_->shell);
        QTreeWidget* mounts = openList(window)->mountList();
        // Collects the message boxes raised from here on.
        MessageBoxRecorder boxes;
        // Index 2 is "/proc", hidden by the rule, so ticking it would need a Show entry written.
        toggle(mounts, 2); // tick "/proc"
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0].text,
                 QString("Unable to write to %1.").arg(program_->settingsPath()));
        // The failed write puts the tick back, and the rows stay as the rule set them.
        QVERIFY(!ticked(mounts, 2));
        QCOMPARE(rows(), (std::vector<std::string>{"/", "/mnt/m2"}));
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(VolumeListTest)
#include "volumelist_test.moc"
