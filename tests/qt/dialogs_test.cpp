// The program's modal runs: what they hold up and when they end, with real dialogs.

#include "qt/dialogs.h"
#include "qt/messagebox.h"
#include "widgettest.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace {

template <class Dialog> Dialog* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// A click as the window system delivers it.
void clickOnScreen(QWidget* w) {
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                      w->mapTo(w->window(), w->rect().center()));
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void aMessageBoxAnswersWithWhatWasChosen_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << "Yes" << int(QMessageBox::Yes);
        QTest::newRow("No") << "No" << int(QMessageBox::No);
        QTest::newRow("Escape") << "Escape" << int(QMessageBox::No);
    }
    void aMessageBoxAnswersWithWhatWasChosen() {
        QFETCH(QString, choice);
        QFETCH(int, answer);
        QTimer::singleShot(0, [choice] {
            QMessageBox* box = nullptr;
            if (!QTest::qWaitFor([&] { return (box = shown<QMessageBox>()) != nullptr; }))
                return;
            if (choice == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(choice == "Yes" ? QMessageBox::Yes : QMessageBox::No),
                                  Qt::LeftButton);
        });
        QCOMPARE(int(messagebox::show({nullptr, "Confirm", "Restart Application?",
                                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No})),
                 answer);
    }

    // The run ends however the dialog goes: accepted, closed, or only hidden by the program.
    void theRunEndsWhenTheDialogGoes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("accepted") << "accept" << int(QDialog::Accepted);
        QTest::newRow("closed") << "close" << int(QDialog::Rejected);
        QTest::newRow("hidden") << "hide" << int(QDialog::Rejected);
    }
    void theRunEndsWhenTheDialogGoes() {
        QFETCH(QString, how);
        QFETCH(int, result);
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            if (!QTest::qWaitFor([&] { return dialog.isVisible(); }))
                return;
            if (how == "accept")
                dialog.accept();
            else if (how == "close")
                dialog.close();
            else
                dialog.hide();
        });
        // Should the run miss its end, this ends it, and the test fails.
        bool rescued = false;
        QTimer::singleShot(5000, &dialog, [&] {
            rescued = true;
            dialog.done(42);
        });
        QCOMPARE(dialogs::runModal(dialog), result);
        QVERIFY(!rescued);
        QVERIFY(!dialog.isVisible());
    }

    // A box opened from a modal window holds that window up in turn, and lets it go when it
    // closes; the window is not held by a box that came later than itself.
    void aBoxFromAModalWindowHoldsThatWindowUpUntilItCloses() {
        QDialog outer;
        auto* button = new QPushButton("Press", &outer);
        button->resize(100, 30);
        QSignalSpy pressed(button, &QPushButton::clicked);
        int clicksWhileTheBoxWasOpen = -1;
        QTimer::singleShot(0, &outer, [&] {
            if (!QTest::qWaitFor([&] { return outer.isVisible(); }))
                return;
            clickOnScreen(button);
            QTimer::singleShot(0, &outer, [&] {
                QMessageBox* box = nullptr;
                if (!QTest::qWaitFor([&] { return (box = shown<QMessageBox>()) != nullptr; }))
                    return;
                clickOnScreen(button);
                clicksWhileTheBoxWasOpen = static_cast<int>(pressed.count());
                clickOnScreen(box->button(QMessageBox::Ok));
            });
            messagebox::show({&outer, "Volumetta", "Something to say.", QMessageBox::Information,
                              QMessageBox::Ok});
            clickOnScreen(button);
            outer.close();
        });
        dialogs::runModal(outer);
        QCOMPARE(clicksWhileTheBoxWasOpen, 1);
        QCOMPARE(pressed.count(), 2);
    }

    // Every window of the program that opens without a parent window belongs to the owner
    // (the gadget), so that window managers keep it above the owner, also an owner kept on
    // top; a window kept on top by itself, or a menu, does not.
    void windowsWithoutAParentBelongToTheOwner_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("belongs");
        QTest::newRow("dialog") << int(Qt::Dialog) << true;
        QTest::newRow("tool window") << int(Qt::Tool) << true;
        QTest::newRow("kept on top by itself")
            << int(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) << false;
        QTest::newRow("menu") << int(Qt::Popup) << false;
    }
    void windowsWithoutAParentBelongToTheOwner() {
        QFETCH(int, flags);
        QFETCH(bool, belongs);
        QWidget owner(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        owner.show();
        dialogs::setOwnerWindow(&owner);
        QWidget window(nullptr, Qt::WindowFlags(flags));
        window.show();
        QVERIFY(window.windowHandle());
        QCOMPARE(window.windowHandle()->transientParent() == owner.windowHandle(), belongs);
        dialogs::setOwnerWindow(nullptr);
    }

    // A message box without a parent window belongs to the owner too.
    void aMessageBoxWithoutAParentBelongsToTheOwner() {
        QWidget owner(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        owner.show();
        dialogs::setOwnerWindow(&owner);
        const QWindow* transientParent = nullptr;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            if (!QTest::qWaitFor([&] { return (box = shown<QMessageBox>()) != nullptr; }))
                return;
            transientParent = box->windowHandle()->transientParent();
            box->button(QMessageBox::Ok)->click();
        });
        messagebox::show({nullptr, "Volumetta", "Unable to write to settings.ini.",
                          QMessageBox::Critical, QMessageBox::Ok});
        dialogs::setOwnerWindow(nullptr);
        QCOMPARE(transientParent, owner.windowHandle());
    }
};

VOLUMETTA_WIDGET_TEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
