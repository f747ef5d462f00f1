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
#include "ui/windowrules.h"

#include <exception>
#include <numeric>
#include <optional>

namespace {

// What the file holds for a key, nothing when absent or empty; throws ConversionError for a
// text of the wrong kind.
std::optional<std::uint32_t> storedValue(const Settings& settings, const ColorSetting& key) {
    return settings.readStored(key);
}
std::optional<int> storedValue(const Settings& settings, const IntegerSetting& key) {
    return settings.readExact(key);
}

} // namespace

MalformedSettings::MalformedSettings(std::vector<std::string> lines)
    : std::runtime_error(std::accumulate(lines.begin(), lines.end(), std::string(),
                                         [](std::string text, const std::string& line) {
                                             return text.empty() ? line
                                                                 : std::move(text) + "\n" + line;
                                         })),
      lines_(std::move(lines)) {}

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

    const std::vector<std::string> malformed = applyStoredAppearance();

    rows_.listDrives();
    rows_.rebuild();
    placeGadget();
    tick();
    gadget_->view().showWindow();
    gadget_->startStoringPlacement();

    if (settings_->read(setting::stayOnTop) == 1)
        tray_.restoreStayOnTop();
    // Said last, so that a typo costs the user only that key's look and never the gadget.
    if (!malformed.empty())
        throw MalformedSettings(malformed);
}

std::vector<std::string> ProgramCore::applyStoredAppearance() {
    // An empty text counts as absent; a text that does not convert leaves its key's default
    // and is noted with the key and the file, so that the user can find it.
    std::vector<std::string> malformed;
    const auto readKey = [&](const auto& key, const auto& apply) {
        try {
            if (const auto value = storedValue(*settings_, key))
                apply(*value);
        } catch (const ConversionError& error) {
            malformed.push_back(std::string(key.name) + " in " + settings_->fileName() + ": " +
                                errorReportText(error.what()));
        }
    };
    GaugeColors gauges;
    gadget_->setGaugeColors(gauges);
    readKey(setting::gaugeBackColor, [&](std::uint32_t color) {
        gauges.back = color;
        gadget_->setGaugeColors(gauges);
    });
    readKey(setting::gaugeForeColor, [&](std::uint32_t color) {
        gauges.fore = color;
        gadget_->setGaugeColors(gauges);
    });
    readKey(setting::textColor, [&](std::uint32_t color) { gadget_->setTextColor(color); });
    readKey(setting::backgroundColor,
            [&](std::uint32_t color) { gadget_->setBackgroundColor(color); });
    FontSpec font = gadget_->storedFont();
    font.family = settings_->read(setting::fontName);
    gadget_->setFont(font);
    readKey(setting::fontSize, [&](int points) {
        font.points = points;
        gadget_->setFont(font);
    });
    readKey(setting::fontStyle, [&](int style) {
        font.styles = decodeFontStyle(style);
        font.styles.strikeOut = false;
        gadget_->setFont(font);
    });
    // The warning limits come last: nothing of the look above depends on them.
    WarningLimits warnings;
    warnings.percentUsed = settings_->read(setting::warnPercentUsed);
    warnings.freeMB = settings_->read(setting::warnFreeMB);
    readKey(setting::warnColor, [&](std::uint32_t color) { warnings.color = color; });
    gadget_->restoreWarnings(warnings);
    return malformed;
}

void ProgramCore::placeGadget() {
    // The stored place and size are the outer window's, frame included; what is not stored
    // puts the outer right and bottom edges on the primary screen's work area's. A stored
    // place is taken unless it is 0, on whichever screen it is (a second screen right of or
    // below the primary one too); one left on a screen that is gone is brought onto the
    // nearest screen as the window is placed (outerBox), and the file keeps it until the user
    // moves the window.
    OuterPlacement placement;
    if (const int stored = settings_->read(setting::left); stored != 0)
        placement.left = stored;
    if (const int stored = settings_->read(setting::top); stored != 0)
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
        homePage = homePageAddress(serviceHttpHost());
    } catch (const std::exception& error) {
        // The link then opens nothing but the download address.
        logging::warning("update", std::string("no home page: ") + error.what());
    }
    face_.showUpdateNotice(identity_.productName, result->serverVersion, result->downloadUrl,
                           homePage);
}
