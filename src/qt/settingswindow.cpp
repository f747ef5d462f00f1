#include "qt/settingswindow.h"

#include "platform/filesystem.h"
#include "platform/shell.h"
#include "qt/application.h"
#include "qt/colors.h"
#include "qt/dialogs.h"
#include "qt/messagebox.h"
#include "qt/scaling.h"
#include "qt/volumelist.h"
#include "settings/gadgetlook.h"
#include "settings/settings.h"
#include "settings/settingvalues.h"
#include "ui/programidentity.h"
#include "ui/windowrules.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace {

constexpr int kDesignClientWidth = 282;
constexpr int kDesignClientHeight = 460;

QFont tahoma(int pixels) {
    return pixelFont("Tahoma", pixels);
}

} // namespace

SettingsWindow::SettingsWindow(GadgetLook& gadget, Settings& settings,
                               const ProgramIdentity& identity, const platform::FileSystem& files,
                               const platform::Shell& shell, const platform::Autostart& autostart)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      gadget_(gadget), settings_(settings), identity_(identity), files_(files), shell_(shell),
      autostart_(autostart) {
    setObjectName("settingsWindow");
    setWindowTitle("Settings");
    auto scale = [this](int x) { return scaled(this, x); };
    setFont(tahoma(scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    auto button = [&](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(tahoma(scale(16)));
        b->setGeometry(scale(8), scale(top), scale(266), scale(33));
        return b;
    };
    fontButton_ = button("fontButton", "Edit Font...", 8);
    backgroundColorButton_ = button("backgroundColorButton", "Edit Background Color...", 55);
    gaugeBackColorButton_ = button("gaugeBackColorButton", "Edit Gauge Back Color...", 102);
    gaugeForeColorButton_ = button("gaugeForeColorButton", "Edit Gauge Fore Color...", 149);
    transparencySlider_ = new QSlider(Qt::Horizontal, this);
    transparencySlider_->setObjectName("transparencySlider");
    transparencySlider_->setRange(0, kTransparencyPositions - 1);
    transparencySlider_->setPageStep(1);
    transparencySlider_->setTickPosition(QSlider::TicksBelow);
    transparencySlider_->setTickInterval(1);
    transparencySlider_->setGeometry(scale(125), scale(200), scale(149), scale(29));
    resetButton_ = button("resetButton", "Reset to Defaults...", 235);
    // Below the others, so that none of them moves.
    volumesButton_ = button("volumesButton", "Volumes...", 282);
    // The warning limits, each a caption and a number box that reads "Off" at 0.
    auto limit = [&](const char* name, const char* caption, int top, int most) {
        auto* label = new QLabel(caption, this);
        label->setFont(tahoma(scale(16)));
        label->setGeometry(scale(8), scale(top + 3), scale(160), scale(19));
        label->setFocusPolicy(Qt::NoFocus);
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setFont(tahoma(scale(16)));
        box->setRange(0, most);
        box->setSpecialValueText("Off");
        box->setGeometry(scale(174), scale(top), scale(100), scale(25));
        label->setBuddy(box);
        return box;
    };
    warnPercentBox_ = limit("warnPercentBox", "Warn at % used:", 329, 100);
    warnFreeBox_ = limit("warnFreeBox", "Warn at MB free:", 360, 99999999);
    warnColorButton_ = button("warnColorButton", "Edit Warning Color...", 391);
    autostartBox_ = new QCheckBox("Start with the desktop", this);
    autostartBox_->setObjectName("autostartBox");
    autostartBox_->setFont(tahoma(scale(16)));
    autostartBox_->setGeometry(scale(8), scale(432), scale(266), scale(22));
    transparencyLabel_ = new QLabel("Transparency:", this);
    transparencyLabel_->setObjectName("transparencyLabel");
    transparencyLabel_->setFont(tahoma(scale(16)));
    transparencyLabel_->setGeometry(scale(8), scale(200), scale(101), scale(19));
    // Tahoma is rarely installed here; a wider stand-in is shrunk until the caption fits.
    for (QFont f = transparencyLabel_->font();
         f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(transparencyLabel_->text()) >
                                  transparencyLabel_->width();) {
        f.setPixelSize(f.pixelSize() - 1);
        transparencyLabel_->setFont(f);
    }

    setTabOrder(fontButton_, backgroundColorButton_);
    setTabOrder(backgroundColorButton_, gaugeBackColorButton_);
    setTabOrder(gaugeBackColorButton_, gaugeForeColorButton_);
    setTabOrder(gaugeForeColorButton_, transparencySlider_);
    setTabOrder(transparencySlider_, resetButton_);
    setTabOrder(resetButton_, volumesButton_);
    setTabOrder(volumesButton_, warnPercentBox_);
    setTabOrder(warnPercentBox_, warnFreeBox_);
    setTabOrder(warnFreeBox_, warnColorButton_);
    setTabOrder(warnColorButton_, autostartBox_);
    transparencyLabel_->setFocusPolicy(Qt::NoFocus);

    connect(fontButton_, &QPushButton::clicked, this, &SettingsWindow::editFont);
    connect(backgroundColorButton_, &QPushButton::clicked, this,
            &SettingsWindow::editBackgroundColor);
    connect(gaugeBackColorButton_, &QPushButton::clicked, this,
            &SettingsWindow::editGaugeBackColor);
    connect(gaugeForeColorButton_, &QPushButton::clicked, this,
            &SettingsWindow::editGaugeForeColor);
    connect(resetButton_, &QPushButton::clicked, this, &SettingsWindow::resetToDefaults);
    connect(volumesButton_, &QPushButton::clicked, this, &SettingsWindow::editVolumes);
    connect(transparencySlider_, &QSlider::valueChanged, this, &SettingsWindow::applyTransparency);
    // The end of a drag is one more notification, which writes the position again.
    connect(transparencySlider_, &QSlider::sliderReleased, this,
            &SettingsWindow::applyTransparency);

    // The boxes show what is stored before they are connected: opening writes nothing.
    const WarningLimits limits = gadget_.warnings();
    warnPercentBox_->setValue(std::clamp(limits.percentUsed, 0, 100));
    warnFreeBox_->setValue(
        static_cast<int>(std::clamp<std::int64_t>(limits.freeMB, 0, warnFreeBox_->maximum())));
    autostartBox_->setChecked(autostart_.enabled());
    connect(warnPercentBox_, &QSpinBox::valueChanged, this, &SettingsWindow::applyWarnPercent);
    connect(warnFreeBox_, &QSpinBox::valueChanged, this, &SettingsWindow::applyWarnFree);
    connect(warnColorButton_, &QPushButton::clicked, this, &SettingsWindow::editWarnColor);
    connect(autostartBox_, &QCheckBox::toggled, this, &SettingsWindow::applyAutostart);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());

    try {
        showStoredTransparency();
    } catch (const std::exception& error) {
        if (!runningApplication())
            throw;
        runningApplication()->handleException(error);
    }
}

void SettingsWindow::showStoredTransparency() {
    const int transparency = settings_.read(setting::transparency);
    if (transparency <= 0)
        return;
    // Moving the slider writes its step, as a user's move would; a stored value that is
    // no step (hand-edited) is thereby replaced by the nearest one.
    transparencySlider_->setValue(transparencyPosition(transparency));
    gadget_.setOpacity(transparency & 0xFF);
}

void SettingsWindow::applyTransparency() {
    const int opacity = transparencyStep(transparencySlider_->value());
    gadget_.setOpacity(opacity);
    settings_.write(setting::transparency, opacity);
}

void SettingsWindow::applyWarnPercent() {
    // Shown at once, then written, as the transparency is.
    WarningLimits limits = gadget_.warnings();
    limits.percentUsed = warnPercentBox_->value();
    gadget_.setWarnings(limits);
    settings_.write(setting::warnPercentUsed, limits.percentUsed);
}

void SettingsWindow::applyWarnFree() {
    WarningLimits limits = gadget_.warnings();
    limits.freeMB = warnFreeBox_->value();
    gadget_.setWarnings(limits);
    settings_.write(setting::warnFreeMB, warnFreeBox_->value());
}

void SettingsWindow::editWarnColor() {
    WarningLimits limits = gadget_.warnings();
    if (const auto chosen = dialogs::chooseColor(toQColor(limits.color), this)) {
        limits.color = toColorValue(*chosen);
        gadget_.setWarnings(limits);
        settings_.write(setting::warnColor, limits.color);
    }
}

void SettingsWindow::applyAutostart() {
    const bool wanted = autostartBox_->isChecked();
    try {
        if (wanted)
            autostart_.enable(files_.executablePath());
        else
            autostart_.disable();
    } catch (const std::exception&) {
        // The box shows what is so, not what was asked for.
        const QSignalBlocker quiet(autostartBox_);
        autostartBox_->setChecked(autostart_.enabled());
        throw;
    }
}

void SettingsWindow::editFont() {
    const int dpi = screenDpi(this);
    const FontSpec current = gadget_.font();
    QFont initial = pixelFont(current.family.c_str(), fontPixels(current.points, dpi, 11));
    initial.setBold(current.styles.bold);
    initial.setItalic(current.styles.italic);
    initial.setUnderline(current.styles.underline);
    initial.setStrikeOut(current.styles.strikeOut);
    const auto chosen = dialogs::chooseFont({initial, toQColor(gadget_.fontColor())}, this);
    if (!chosen)
        return;
    const QFont& font = chosen->font;
    const std::uint32_t color = toColorValue(chosen->color);
    const FontSpec spec{font.family().toStdString(),
                        font.pointSize() > 0 ? font.pointSize() : fontPoints(font.pixelSize(), dpi),
                        {font.bold(), font.italic(), font.underline(), font.strikeOut()}};

    settings_.write(setting::textColor, color);
    settings_.write(setting::fontName, spec.family);
    settings_.write(setting::fontSize, spec.points);
    settings_.write(setting::fontStyle, fontStyleCode(spec.styles));
    gadget_.setTextLook(spec, color);
}

void SettingsWindow::editBackgroundColor() {
    const auto chosen = dialogs::chooseColor(toQColor(gadget_.backgroundColor()), this);
    if (!chosen)
        return;
    gadget_.setBackgroundColor(toColorValue(*chosen));
    settings_.write(setting::backgroundColor, gadget_.backgroundColor());
}

void SettingsWindow::editGaugeBackColor() {
    GaugeColors colors = gadget_.gaugeColors();
    if (const auto chosen = dialogs::chooseColor(toQColor(colors.back), this)) {
        colors.back = toColorValue(*chosen);
        gadget_.setGaugeColors(colors);
        settings_.write(setting::gaugeBackColor, colors.back);
    }
}

void SettingsWindow::editGaugeForeColor() {
    GaugeColors colors = gadget_.gaugeColors();
    if (const auto chosen = dialogs::chooseColor(toQColor(colors.fore), this)) {
        colors.fore = toColorValue(*chosen);
        gadget_.setGaugeColors(colors);
        settings_.write(setting::gaugeForeColor, colors.fore);
    }
}

void SettingsWindow::resetToDefaults() {
    // The toolkit's standard confirmation carries the caption "Confirm".
    const auto answer =
        messagebox::show({nullptr, "Confirm", "Restart Application?", QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    // Nothing of this ending copy may write the file again once it is gone.
    gadget_.stopStoringPlacement();
    files_.removeFile(settings_.fileName());
    QCoreApplication::processEvents();
    shell_.startProgram(files_.executablePath());
    if (runningApplication())
        runningApplication()->terminate();
}

void SettingsWindow::editVolumes() {
    // A list that was closed is made anew: the mount table may have changed since.
    if (volumeList_ && !volumeList_->isVisible()) {
        delete volumeList_;
        volumeList_ = nullptr;
    }
    if (!volumeList_)
        volumeList_ = new VolumeList(gadget_, settings_, this);
    volumeList_->show();
    volumeList_->raise();
    volumeList_->activateWindow();
}
