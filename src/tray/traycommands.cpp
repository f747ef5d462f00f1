#include "tray/traycommands.h"

#include "base/log.h"
#include "online/service.h"
#include "online/updatecheck.h"
#include "platform/filesystem.h"
#include "platform/shell.h"
#include "tray/helpaddress.h"

#include <exception>

TrayCommands::TrayCommands(TrayView& view, TrayFace& face, const ProgramIdentity& identity,
                           const platform::FileSystem& files, const platform::Shell& shell)
    : view_(view), face_(face), identity_(identity), files_(files), shell_(shell) {
    view_.setStayOnTopChecked(stayOnTop_);
    view_.setUpdateNotificationsChecked(updateNotifications_);
    // Enabled once the update check of this run has finished.
    view_.setUpdateNotificationsEnabled(updateNotificationsEnabled_);
}

void TrayCommands::restoreStayOnTop() {
    if (!gadget_)
        return;
    stayOnTop_ = true;
    view_.setStayOnTopChecked(true);
    gadget_->keepOnTop(true);
}

void TrayCommands::enableUpdateNotifications(bool checked, SettingsFile* state) {
    updateState_ = state;
    updateNotificationsEnabled_ = true;
    view_.setUpdateNotificationsEnabled(true);
    if (!checked) {
        updateNotifications_ = false;
        view_.setUpdateNotificationsChecked(false);
    }
}

void TrayCommands::showGadget() {
    if (gadget_)
        gadget_->bringBack();
}

void TrayCommands::openSettings() {
    if (!gadget_ || !look_ || !settings_)
        return;
    face_.openSettings(*look_, *settings_, identity_);
}

void TrayCommands::toggleStayOnTop() {
    if (!gadget_ || !settings_)
        return;
    const bool enter = !stayOnTop_;
    // As for the notifications: a choice that cannot be stored changes nothing.
    settings_->write(setting::stayOnTop, enter ? 1 : 0);
    stayOnTop_ = enter;
    view_.setStayOnTopChecked(enter);
    gadget_->keepOnTop(enter);
}

void TrayCommands::toggleUpdateNotifications() {
    if (!updateNotificationsEnabled_)
        return;
    const bool enable = !updateNotifications_;
    // The mark shows what is stored: a state that cannot be written keeps it as it was, and
    // the write's error reaches the user.
    if (updateState_)
        storeShowUpdate(*updateState_, enable);
    updateNotifications_ = enable;
    view_.setUpdateNotificationsChecked(enable);
}

void TrayCommands::openHelp() {
    try {
        shell_.open(helpAddress(identity_.productName, serviceHttpHost()));
    } catch (const std::exception& error) {
        // A help page that cannot be opened is not worth a message.
        logging::warning("tray", std::string("the help page did not open: ") + error.what());
    } catch (...) {
        logging::warning("tray", "the help page did not open");
    }
}

void TrayCommands::openFeedback() {
    face_.openFeedback(identity_);
}

void TrayCommands::openAbout() {
    face_.openAbout(identity_, serviceHttpHost(), files_.folderOf(files_.executablePath()));
}

void TrayCommands::exitProgram() {
    // The face closes the gadget window on its way out; that is no closing by the user,
    // which would say the program goes on in the tray.
    if (gadget_)
        gadget_->programEnding();
    face_.exitProgram();
}
