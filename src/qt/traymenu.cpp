/*
 * Owns the tray icon and its command menu, and hands every item to the TrayCommands given through
 * setCommands; until then each item does nothing. The TrayView setters mirror check marks and
 * enabled states, and the TrayFace methods open windows: settings windows are kept in
 * settingsWindows_, while feedback and about windows are locals shown modally. createMenu runs
 * before the icon is made, because the icon takes commandMenu_ as its context menu.
 */
#include "qt/traymenu.h"

#include "qt/aboutwindow.h"
#include "qt/application.h"
#include "qt/dialogs.h"
#include "qt/feedbackwindow.h"
#include "qt/pictures.h"
#include "qt/scaling.h"
#include "qt/settingswindow.h"
#include "tray/traycommands.h"
#include "ui/windowrules.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayMenu::TrayMenu(const TrayServices& services, QObject* parent)
    : QObject(parent), services_(services) {
    setObjectName("trayMenu");
    createMenu();
    trayIcon_ = new QSystemTrayIcon(programIcon(), this);
    trayIcon_->setObjectName("trayIcon");
    trayIcon_->setToolTip(runningApplication() ? runningApplication()->title()
                                               : QString(kApplicationTitle));
    trayIcon_->setContextMenu(commandMenu_.get());
    // Only a plain click (Trigger) shows the gadget; other activations do nothing here.
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    showGadget();
            });
    trayIcon_->setVisible(true);
}

// Defined here, where QMenu and SettingsWindow are complete types, so that the unique_ptr members
// can be destroyed.
TrayMenu::~TrayMenu() = default;

void TrayMenu::createMenu() {
    commandMenu_ = std::make_unique<QMenu>();
    commandMenu_->setObjectName("commandMenu");
    // Adds an item and routes its click to a handler member; an empty picture name leaves the item
    // without an icon.
    auto item = [this](const char* name, const QString& caption, const QString& picture,
                       void (TrayMenu::*handler)()) {
        QAction* action = commandMenu_->addAction(caption);
        action->setObjectName(name);
        if (!picture.isEmpty())
            action->setIcon(menuPicture(picture));
        // Example: Stay On Top is unchecked and is clicked; Qt checks it and passes true, it is
        // set back to unchecked, and toggleStayOnTop then works from the unchecked state.
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            // The commands decide by the check mark as it was before the click, and set it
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
    // Checked until setUpdateNotificationsChecked says otherwise.
    updateNotificationsAction_->setChecked(true);
    // Enabled once the update check of this run has finished and its state exists.
    updateNotificationsAction_->setEnabled(false);
    helpAction_ = item("helpAction", "Online Help", "help", &TrayMenu::openHelp);
    feedbackAction_ =
        item("feedbackAction", "S&end Feedback...", "feedback", &TrayMenu::openFeedback);
    aboutAction_ = item("aboutAction", "&About...", "about", &TrayMenu::openAbout);
    lowerSeparator_ = commandMenu_->addSeparator();
    lowerSeparator_->setObjectName("lowerSeparator");
    exitAction_ = item("exitAction", "E&xit", "exit", &TrayMenu::exitFromMenu);
    commandMenu_->setDefaultAction(exitAction_);
    // Starts from the action's own font, so only the weight changes.
    QFont bold = exitAction_->font();
    bold.setBold(true);
    exitAction_->setFont(bold);
}

// setChecked emits toggled but not triggered, so no command runs when these setters mirror a
// state.
void TrayMenu::setStayOnTopChecked(bool checked) {
    stayOnTopAction_->setChecked(checked);
}

void TrayMenu::setUpdateNotificationsChecked(bool checked) {
    updateNotificationsAction_->setChecked(checked);
}

void TrayMenu::setUpdateNotificationsEnabled(bool enabled) {
    updateNotificationsAction_->setEnabled(enabled);
}

// Each call makes a new window and keeps it, so several can be open at once and none is freed
// before the menu is.
void TrayMenu::openSettings(GadgetLook& look, Settings& settings, const ProgramIdentity& identity) {
    settingsWindows_.push_back(std::make_unique<SettingsWindow>(look, settings, identity,
                                                                services_.files, services_.shell));
    centreOnScreenOf(settingsWindows_.back().get(), dialogs::ownerWindow());
    settingsWindows_.back()->show();
}

// The window is a local and is destroyed when this returns; it is centred before runModal shows
// it.
void TrayMenu::openFeedback(const ProgramIdentity& identity) {
    FeedbackWindow window(identity, services_.http);
    centreOnScreenOf(&window, dialogs::ownerWindow());
    dialogs::runModal(window);
}

void TrayMenu::openAbout(const ProgramIdentity& identity, const std::string& makerHost,
                         const std::string& exeFolder) {
    AboutWindow window(identity, services_.shell, makerHost, exeFolder);
    centreOnScreenOf(&window, dialogs::ownerWindow());
    dialogs::runModal(window);
}

// Ends the program directly; the Exit item goes to exitFromMenu instead.
void TrayMenu::exitProgram() {
    if (runningApplication())
        runningApplication()->terminate();
}

// Each item handler below does nothing until setCommands has given it a target.
void TrayMenu::showGadget() {
    if (commands_)
        commands_->showGadget();
}

void TrayMenu::openSettings() {
    if (commands_)
        commands_->openSettings();
}

void TrayMenu::toggleStayOnTop() {
    if (commands_)
        commands_->toggleStayOnTop();
}

void TrayMenu::toggleUpdateNotifications() {
    if (commands_)
        commands_->toggleUpdateNotifications();
}

void TrayMenu::openHelp() {
    if (commands_)
        commands_->openHelp();
}

void TrayMenu::openFeedback() {
    if (commands_)
        commands_->openFeedback();
}

void TrayMenu::openAbout() {
    if (commands_)
        commands_->openAbout();
}

// Passes Exit to commands_->exitProgram, not to exitProgram above, so that TrayCommands decides
// how the program ends.
void TrayMenu::exitFromMenu() {
    if (commands_)
        commands_->exitProgram();
}
