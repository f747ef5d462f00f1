#include "qt/traymenu.h"

#include "online/service.h"
#include "platform/filesystem.h"
#include "platform/shell.h"
#include "qt/aboutwindow.h"
#include "qt/application.h"
#include "qt/dialogs.h"
#include "qt/feedbackwindow.h"
#include "qt/pictures.h"
#include "qt/settingswindow.h"
#include "settings/appstate.h"
#include "settings/settings.h"
#include "tray/helpaddress.h"
#include "ui/windowrules.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

TrayMenu::TrayMenu(AppState& state, const TrayServices& services, QObject* parent)
    : QObject(parent), state_(state), services_(services) {
    setObjectName("trayMenu");
    createMenu();
    trayIcon_ = new QSystemTrayIcon(programIcon(), this);
    trayIcon_->setObjectName("trayIcon");
    trayIcon_->setToolTip(runningApplication() ? runningApplication()->title()
                                               : QString(kApplicationTitle));
    trayIcon_->setContextMenu(commandMenu_.get());
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    showGadget();
            });
    trayIcon_->setVisible(true);
}

TrayMenu::~TrayMenu() = default;

void TrayMenu::setGadget(QWidget* gadget, GadgetLook* look) {
    gadget_ = gadget;
    look_ = look;
}

void TrayMenu::createMenu() {
    commandMenu_ = std::make_unique<QMenu>();
    commandMenu_->setObjectName("commandMenu");
    auto item = [this](const char* name, const QString& caption, const QString& picture,
                       void (TrayMenu::*handler)()) {
        QAction* action = commandMenu_->addAction(caption);
        action->setObjectName(name);
        if (!picture.isEmpty())
            action->setIcon(menuPicture(picture));
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            // The handlers decide by the check mark as it was before the click, and set it
            // themselves; Qt has already flipped it by now.
            if (action->isCheckable())
                action->setChecked(!checked);
            (this->*handler)();
        });
        return action;
    };
    showGadgetAction_ = item("showGadgetAction", "Show &Form", {}, &TrayMenu::showGadget);
    settingsAction_ = item("settingsAction", "Settings...", "settings48", &TrayMenu::openSettings);
    stayOnTopAction_ =
        item("stayOnTopAction", "Stay On Top", "stayontop32", &TrayMenu::toggleStayOnTop);
    stayOnTopAction_->setCheckable(true);
    upperSeparator_ = commandMenu_->addSeparator();
    upperSeparator_->setObjectName("upperSeparator");
    updateNotificationsAction_ = item("updateNotificationsAction", "Update Notifications", {},
                                      &TrayMenu::toggleUpdateNotifications);
    updateNotificationsAction_->setCheckable(true);
    updateNotificationsAction_->setChecked(true);
    // Enabled once the update check of this run has finished and its state exists.
    updateNotificationsAction_->setEnabled(false);
    helpAction_ = item("helpAction", "Online Help", "help", &TrayMenu::openHelp);
    feedbackAction_ =
        item("feedbackAction", "S&end Feedback...", "feedback", &TrayMenu::openFeedback);
    aboutAction_ = item("aboutAction", "&About...", "about", &TrayMenu::openAbout);
    lowerSeparator_ = commandMenu_->addSeparator();
    lowerSeparator_->setObjectName("lowerSeparator");
    exitAction_ = item("exitAction", "E&xit", "exit", &TrayMenu::exitProgram);
    commandMenu_->setDefaultAction(exitAction_);
    QFont bold = exitAction_->font();
    bold.setBold(true);
    exitAction_->setFont(bold);
}

void TrayMenu::keepGadgetOnTop(bool topmost) {
    QWindow* window = gadget_->windowHandle();
    if (!window) {
        // Not created yet: the flag is simply part of the window it will be.
        gadget_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        return;
    }
    // The native window's own flags change its stacking in place (on X11 the window
    // manager's "above" state): it keeps its id and place and is not activated. Changing
    // the widget's flags instead would re-create it.
    window->setFlag(Qt::WindowStaysOnTopHint, topmost);
    gadget_->overrideWindowFlags(window->flags());
}

void TrayMenu::restoreStayOnTop() {
    if (!gadget_)
        return;
    stayOnTopAction_->setChecked(true);
    keepGadgetOnTop(true);
}

void TrayMenu::enableUpdateNotifications(bool checked) {
    updateNotificationsAction_->setEnabled(true);
    if (!checked)
        updateNotificationsAction_->setChecked(false);
}

void TrayMenu::showGadget() {
    if (!gadget_)
        return;
    gadget_->show();
    gadget_->raise();
    gadget_->activateWindow();
}

void TrayMenu::openSettings() {
    if (!gadget_ || !look_ || !state_.settings)
        return;
    settingsWindows_.push_back(std::make_unique<SettingsWindow>(
        *look_, *state_.settings, state_.identity, services_.files, services_.shell));
    settingsWindows_.back()->show();
}

void TrayMenu::toggleStayOnTop() {
    if (!gadget_ || !state_.settings)
        return;
    const bool enter = !stayOnTopAction_->isChecked();
    // As for the notifications: a choice that cannot be stored changes nothing.
    state_.settings->write(setting::stayOnTop, enter ? 1 : 0);
    stayOnTopAction_->setChecked(enter);
    keepGadgetOnTop(enter);
}

void TrayMenu::toggleUpdateNotifications() {
    const bool enable = !updateNotificationsAction_->isChecked();
    // The mark shows what is stored: a state that cannot be written keeps it as it was, and
    // the write's error reaches the user.
    if (state_.updateState)
        state_.updateState->writeInteger("Settings", "ShowUpdate", enable ? 1 : 0);
    updateNotificationsAction_->setChecked(enable);
}

void TrayMenu::openHelp() {
    try {
        services_.shell.open(helpAddress(state_.identity.productName, serviceHost()));
    } catch (...) {
        // A help page that cannot be opened is not worth a message.
    }
}

void TrayMenu::openFeedback() {
    FeedbackWindow window(state_.identity, services_.http);
    dialogs::runModal(window);
}

void TrayMenu::openAbout() {
    AboutWindow window(state_.identity, services_.shell, serviceHost(),
                       services_.files.folderOf(services_.files.executablePath()));
    dialogs::runModal(window);
}

void TrayMenu::exitProgram() {
    if (runningApplication())
        runningApplication()->terminate();
}
