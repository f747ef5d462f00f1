#include "app/program.h"

#include "app/startuprules.h"
#include "app/versioninfo.h"
#include "base/log.h"
#include "online/service.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/statestore.h"
#include "settings/settingvalues.h"
#include "settings/volumechoice.h"
#include "settings/warninglimits.h"

#include <exception>

ProgramCore::ProgramCore(ProgramFace& face, TrayView& trayView, TrayFace& trayFace,
                         EventQueue& events, const ProgramServices& services)
    : face_(face), events_(events), services_(services),
      rows_(services.volumes, services.locale, services.clock),
      tray_(trayView, trayFace, identity_, services.files, services.shell) {}

ProgramCore::~ProgramCore() = default;

void ProgramCore::startUp() {
    const std::string exe = services_.files.executablePath();

    VersionData version;
    readVersionData(exe, version, services_.versions);
    identity_.companyName = version.companyName;
    identity_.productName = version.productName;
    identity_.appVersion = versionText(fileVersionMS(exe, services_.versions));
    identity_.appCaption = identity_.companyName + " - " + identity_.productName;
    face_.setCaption(identity_.appCaption);

    gadget_ = std::make_unique<Gadget>(face_.makeGadget(), rows_, services_.volumes);
    rows_.setView(&face_.rowsView());
    face_.gadgetMade(*gadget_);
    gadget_->setCaption(identity_.appCaption);
    tray_.setGadget(gadget_.get(), gadget_.get());

    identity_.dataFolder = decideDataFolder(services_.files.folderOf(exe), identity_.companyName,
                                            identity_.productName, services_.files);
    settingsFile_ =
        std::make_unique<SettingsFile>(identity_.dataFolder + "settings.ini", services_.profiles);
    settings_ = std::make_unique<Settings>(*settingsFile_);
    gadget_->setSettings(settings_.get());
    tray_.setSettings(settings_.get());
    gadget_->restoreVolumeChoice(readVolumeChoice(*settingsFile_));

    applyStoredAppearance();

    rows_.listDrives();
    rows_.rebuild();
    placeGadget();
    tick();
    gadget_->view().showWindow();
    gadget_->startStoringPlacement();

    if (settings_->read(setting::stayOnTop) == 1)
        tray_.restoreStayOnTop();
}

void ProgramCore::applyStoredAppearance() {
    // An empty text counts as absent; anything else must convert, or start-up stops here.
    GaugeColors gauges;
    gadget_->setGaugeColors(gauges);
    if (const auto color = settings_->readStored(setting::gaugeBackColor)) {
        gauges.back = *color;
        gadget_->setGaugeColors(gauges);
    }
    if (const auto color = settings_->readStored(setting::gaugeForeColor)) {
        gauges.fore = *color;
        gadget_->setGaugeColors(gauges);
    }
    if (const auto color = settings_->readStored(setting::textColor))
        gadget_->setTextColor(*color);
    if (const auto color = settings_->readStored(setting::backgroundColor))
        gadget_->setBackgroundColor(*color);
    FontSpec font = gadget_->storedFont();
    font.family = settings_->read(setting::fontName);
    gadget_->setFont(font);
    if (const auto points = settings_->readExact(setting::fontSize)) {
        font.points = *points;
        gadget_->setFont(font);
    }
    if (const auto style = settings_->readExact(setting::fontStyle)) {
        font.styles = decodeFontStyle(*style);
        font.styles.strikeOut = false;
        gadget_->setFont(font);
    }
    // The warning limits come last: nothing of the look above depends on them.
    gadget_->restoreWarnings(readWarningLimits(*settingsFile_));
}

void ProgramCore::placeGadget() {
    // The stored place and size are the outer window's, frame included; what is not stored
    // puts the outer right and bottom edges on the work area's. A stored place is taken
    // unless it is 0 or beyond the primary screen's size (a window left on a monitor that is
    // gone); negative places (a monitor to the left) are taken.
    OuterPlacement placement;
    const ScreenBox screen = gadget_->view().screenSize();
    if (const int stored = settings_->read(setting::left); stored != 0 && stored <= screen.width)
        placement.left = stored;
    if (const int stored = settings_->read(setting::top); stored != 0 && stored <= screen.height)
        placement.top = stored;
    if (const int height = settings_->read(setting::height); height > 200)
        placement.height = height;
    if (const int width = settings_->read(setting::width); width > 200)
        placement.width = width;
    if (const int transparency = settings_->read(setting::transparency); transparency > 0)
        gadget_->setOpacity(transparency & 0xFF);
    gadget_->placeOuter(placement);
}

void ProgramCore::tick() {
    rows_.refresh();
}

void ProgramCore::startUpdateCheck() {
    if (worker_.started())
        return;
    CheckSetup setup;
    setup.appCaption = identity_.appCaption;
    setup.appVersion = identity_.appVersion;
    // The platform's per-user store: a registry key on Windows, a file in the user's config
    // folder elsewhere.
    setup.stateFile = services_.stateStore.location(services_.files, identity_.companyName,
                                                    identity_.productName);
    try {
        setup.serviceAddress = checkServiceAddress();
    } catch (const std::exception& error) {
        // Without an address the check fails quietly, as with an unreachable service.
        logging::warning("update", std::string("no service address: ") + error.what());
    }
    setup.shortDate = services_.locale.shortDateFormat();
    worker_.start(std::move(setup),
                  {services_.http, services_.system, services_.clock, services_.stateStore},
                  [this](const std::shared_ptr<CheckResult>& result) {
                      // On the worker's thread: the result is the face's to handle, later.
                      events_.post([this, result] { finishUpdateCheck(result); });
                  });
}

void ProgramCore::finishUpdateCheck(const std::shared_ptr<CheckResult>& result) {
    checkFinished_ = true;
    // From here on only the menu writes through the check's state.
    updateState_ = std::move(result->updateState);
    tray_.enableUpdateNotifications(result->showUpdateValue != 0, updateState_.get());
    if (!result->updateAvailable || noticeShown_)
        return;
    noticeShown_ = true;
    std::string homePage;
    try {
        homePage = homePageAddress(serviceHost());
    } catch (const std::exception& error) {
        // The link then opens nothing but the download address.
        logging::warning("update", std::string("no home page: ") + error.what());
    }
    face_.showUpdateNotice(identity_.productName, result->serverVersion, result->downloadUrl,
                           homePage);
}
