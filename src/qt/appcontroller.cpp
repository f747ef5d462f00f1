#include "qt/appcontroller.h"

#include "app/startuprules.h"
#include "app/versioninfo.h"
#include "online/service.h"
#include "online/updatecheck.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/statestore.h"
#include "qt/application.h"
#include "qt/colors.h"
#include "qt/gadgetwindow.h"
#include "qt/traymenu.h"
#include "qt/updatenotice.h"
#include "settings/appstate.h"
#include "settings/settingvalues.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"
#include "ui/windowrules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

AppController::AppController(AppState& state, const StartupServices& services)
    : QWidget(nullptr, Qt::FramelessWindowHint), state_(state), services_(services),
      tray_(std::make_unique<TrayMenu>(
          state, TrayServices{services.files, services.shell, services.http})),
      rows_(services.volumes, services.locale, services.clock) {
    setObjectName("appController");

    // Both timers tick from the first pass of the message loop, after creation is done.
    updateCheckTimer_ = new QTimer(this);
    updateCheckTimer_->setObjectName("updateCheckTimer");
    updateCheckTimer_->setInterval(1000);
    connect(updateCheckTimer_, &QTimer::timeout, this, &AppController::pollUpdateCheck);
    updateCheckTimer_->start();
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName("refreshTimer");
    refreshTimer_->setInterval(1000);
    connect(refreshTimer_, &QTimer::timeout, this, &AppController::refreshDrives);
    refreshTimer_->start();

    try {
        startUp();
    } catch (const std::exception& error) {
        // The program runs on after a start-up error, with what was built so far.
        if (runningApplication())
            runningApplication()->handleException(error);
        else
            throw;
    }
}

AppController::~AppController() {
    delete gadget_;
}

void AppController::startUp() {
    const std::string exe = services_.files.executablePath();

    VersionData version;
    readVersionData(exe, version, services_.versions);
    state_.identity.companyName = version.companyName;
    state_.identity.productName = version.productName;

    state_.identity.appVersion = versionText(fileVersionMS(exe, services_.versions));

    state_.identity.appCaption = state_.identity.companyName + " - " + state_.identity.productName;
    setWindowTitle(QString::fromStdString(state_.identity.appCaption));

    if (runningApplication())
        runningApplication()->setHintHidePause(kHintHidePause);

    gadget_ = new GadgetWindow(state_);
    gadget_->setCommandMenu(tray_->commandMenu());
    gadget_->setTrayIcon(tray_->trayIcon());
    rowsView_.setWindow(gadget_);
    rows_.setView(&rowsView_);
    tray_->setGadget(gadget_, this);

    state_.identity.dataFolder =
        decideDataFolder(services_.files.folderOf(exe), state_.identity.companyName,
                         state_.identity.productName, services_.files);
    state_.settingsFile = std::make_unique<SettingsFile>(
        state_.identity.dataFolder + "settings.ini", services_.profiles);
    state_.settings = std::make_unique<Settings>(*state_.settingsFile);
    state_.volumeChoice = readVolumeChoice(*state_.settingsFile);
    rows_.setVolumeChoice(state_.volumeChoice);

    state_.gaugeForeColor = 10708548;
    state_.gaugeBackColor = 16777215;
    applyStoredAppearance();
    rows_.setGaugeColors({state_.gaugeBackColor, state_.gaugeForeColor});
    rows_.setWarnings(state_.warnings);

    rows_.listDrives();
    rows_.rebuild();

    // The stored place and size are the outer window's, frame included; what is not stored
    // puts the outer right and bottom edges on the work area's. A stored place is taken
    // unless it is 0 or beyond the primary screen's size (a window left on a monitor that is
    // gone); negative places (a monitor to the left) are taken.
    OuterPlacement placement;
    const QSize screenSize = QGuiApplication::primaryScreen()->geometry().size();
    SettingsFile& ini = *state_.settingsFile;
    if (const int stored = ini.readInteger("Settings", "Left", 0);
        stored != 0 && stored <= screenSize.width())
        placement.left = stored;
    if (const int stored = ini.readInteger("Settings", "Top", 0);
        stored != 0 && stored <= screenSize.height())
        placement.top = stored;
    if (const int height = ini.readInteger("Settings", "Height", 0); height > 200)
        placement.height = height;
    if (const int width = ini.readInteger("Settings", "Width", 0); width > 200)
        placement.width = width;
    if (const int transparency = ini.readInteger("Settings", "Transparency", 0); transparency > 0)
        gadget_->setOpacity(transparency & 0xFF);
    gadget_->placeOuter(placement);

    refreshDrives();
    gadget_->show();
    state_.savePlacement = true;

    if (state_.settingsFile->readInteger("Settings", "StayOnTop", 0) == 1)
        tray_->restoreStayOnTop();
}

void AppController::applyStoredAppearance() {
    SettingsFile& ini = *state_.settingsFile;
    auto stored = [&](const char* key) { return ini.readString("Settings", key, ""); };
    // An empty text counts as absent; anything else must convert, or start-up stops here.
    if (const std::string text = stored("GaugeBackColor"); !text.empty())
        state_.gaugeBackColor = stringToColor(text);
    if (const std::string text = stored("GaugeForeColor"); !text.empty())
        state_.gaugeForeColor = stringToColor(text);
    if (const std::string text = stored("Textcolor"); !text.empty())
        gadget_->setFontColor(stringToColor(text));
    if (const std::string text = stored("BackgroundColor"); !text.empty())
        gadget_->setColor(stringToColor(text));
    if (const std::string text = stored("Fontname"); !text.empty()) {
        QFont font = gadget_->font();
        font.setFamily(QString::fromStdString(text));
        gadget_->setFont(font);
    }
    if (const std::string text = stored("Fontsize"); !text.empty())
        gadget_->setFontSize(toInteger(text));
    if (const std::string text = stored("Fontstyle"); !text.empty()) {
        state_.fontStyle = toInteger(text);
        const FontStyles styles = decodeFontStyle(state_.fontStyle);
        QFont font = gadget_->font();
        font.setBold(styles.bold);
        font.setUnderline(styles.underline);
        font.setItalic(styles.italic);
        font.setStrikeOut(false);
        gadget_->setFont(font);
    }
    // The warning limits come last: nothing of the look above depends on them.
    state_.warnings = readWarningLimits(ini);
}

void AppController::refreshDrives() {
    rows_.refresh();
}

void AppController::pollUpdateCheck() {
    if (checkStarted_ == 0) {
        checkStarted_ = 1;
        CheckSetup setup;
        setup.appCaption = state_.identity.appCaption;
        setup.appVersion = state_.identity.appVersion;
        // The platform's per-user store: a registry key on Windows, a file in the user's
        // config folder elsewhere.
        setup.stateFile = platform::stateStore().location(
            services_.files, state_.identity.companyName, state_.identity.productName);
        try {
            setup.serviceAddress = checkServiceAddress();
        } catch (const std::exception&) {
            // Without an address the check fails quietly, as with an unreachable service.
        }
        setup.shortDate = services_.locale.shortDateFormat();
        check_ = std::make_shared<CheckResult>();
        UpdateCheck::start(
            std::move(setup),
            {services_.http, services_.system, services_.clock, platform::stateStore()}, check_);
        return;
    }
    if (!check_ || !check_->checkDone.load(std::memory_order_acquire))
        return;

    updateCheckTimer_->stop();
    // The worker is done with the state; from here on only the menu writes through it.
    state_.updateState = std::move(check_->updateState);
    tray_->enableUpdateNotifications(check_->showUpdateValue != 0);
    if (check_->updateAvailable && !updateNotice_) {
        std::string homePage;
        try {
            homePage = homePageAddress(serviceHost());
        } catch (const std::exception&) {
            // The link then opens nothing but the download address.
        }
        updateNotice_ =
            std::make_unique<UpdateNotice>(state_.identity.productName, check_->serverVersion,
                                           check_->downloadUrl, homePage, services_.shell);
    }
}

FontSpec AppController::font() const {
    const QFont font = gadget_->font();
    return {font.family().toStdString(),
            gadget_->fontSize(),
            {font.bold(), font.italic(), font.underline(), font.strikeOut()}};
}

std::uint32_t AppController::fontColor() const {
    return gadget_->fontColor();
}

std::uint32_t AppController::backgroundColor() const {
    return gadget_->color();
}

void AppController::setTextLook(const FontSpec& spec, std::uint32_t color) {
    QFont font = gadget_->font();
    font.setFamily(QString::fromStdString(spec.family));
    font.setBold(spec.styles.bold);
    font.setItalic(spec.styles.italic);
    font.setUnderline(spec.styles.underline);
    font.setStrikeOut(spec.styles.strikeOut);
    gadget_->setFont(font);
    gadget_->setFontSize(spec.points);
    gadget_->setFontColor(color);
    state_.fontStyle = fontStyleCode(spec.styles);
    rowsView_.setLabelLook(gadget_->font(), toQColor(color));
}

void AppController::setBackgroundColor(std::uint32_t color) {
    gadget_->setColor(color);
}

void AppController::setOpacity(int alpha) {
    gadget_->setOpacity(alpha);
}

GaugeColors AppController::gaugeColors() const {
    return {state_.gaugeBackColor, state_.gaugeForeColor};
}

void AppController::setGaugeColors(const GaugeColors& colors) {
    state_.gaugeBackColor = colors.back;
    state_.gaugeForeColor = colors.fore;
    rows_.setGaugeColors(colors);
    gadget_->update();
}

WarningLimits AppController::warnings() const {
    return state_.warnings;
}

void AppController::setWarnings(const WarningLimits& limits) {
    state_.warnings = limits;
    rows_.setWarnings(limits);
    refreshDrives();
}

VolumeChoice AppController::volumeChoice() const {
    return state_.volumeChoice;
}

void AppController::setVolumeChoice(const VolumeChoice& choice) {
    state_.volumeChoice = choice;
    rows_.setVolumeChoice(choice);
    refreshDrives();
}

void AppController::stopStoringPlacement() {
    state_.savePlacement = false;
}
