/*
 * Builds the settings window by hand, at fixed positions designed for a 282 by 460 client area at
 * 96 dpi and scaled to the window's screen, and connects every control to the SettingsEditor in
 * editor_. The editor works back through the SettingsView methods: it asks for colours, fonts and
 * confirmations, and pushes values for the controls to show. Those values are set with the
 * controls' signals blocked, so showing a value never writes it again. editor_.open() comes last,
 * once every control exists and is connected.
 */
#include "qt/settingswindow.h"

#include "qt/application.h"
#include "qt/colors.h"
#include "qt/dialogs.h"
#include "qt/messagebox.h"
#include "qt/scaling.h"
#include "qt/volumelist.h"
#include "ui/windowrules.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

// The client area in design pixels; both go through scaled(this, ...), so at 144 dpi the window is
// 423 by 690.
constexpr int kDesignClientWidth = 282;
constexpr int kDesignClientHeight = 460;

} // namespace

// editor_ is declared last and built last, with this window as its view, while every control
// pointer is still null; the controls exist only once the body has run, and open() is called after
// that.
SettingsWindow::SettingsWindow(GadgetLook& gadget, Settings& settings, const ProgramIdentity&,
                               const platform::FileSystem& files, const platform::Shell& shell,
                               const platform::Autostart& autostart)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      gadget_(gadget), settings_(settings),
      editor_(gadget, settings, files, shell, autostart, *this) {
    setObjectName("settingsWindow");
    setWindowTitle("Settings");
    // Every position, size and font pixel count below is a 96-dpi design value passed through
    // this, against the screen the window is on while it is being built.
    auto scale = [this](int x) { return scaled(this, x); };
    setFont(pixelFont("Tahoma", scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    // Each button spans the client width less 8-pixel margins (8 + 266 + 8 = 282) and is 33 high;
    // the tops step by 47, which leaves 14 between buttons.
    auto button = [&](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(pixelFont("Tahoma", scale(16)));
        b->setGeometry(scale(8), scale(top), scale(266), scale(33));
        // Enter presses the button that has the focus, as Space does.
        b->setAutoDefault(true);
        return b;
    };
    fontButton_ = button("fontButton", "Edit Font...", 8);
    backgroundColorButton_ = button("backgroundColorButton", "Edit Background Color...", 55);
    gaugeBackColorButton_ = button("gaugeBackColorButton", "Edit Gauge Back Color...", 102);
    gaugeForeColorButton_ = button("gaugeForeColorButton", "Edit Gauge Fore Color...", 149);
    // The slider shares the row at top 200 with transparencyLabel_, which is made further down and
    // runs from 8 to 109, clear of the slider's left edge at 125.
    transparencySlider_ = new QSlider(Qt::Horizontal, this);
    transparencySlider_->setObjectName("transparencySlider");
    // One position per tick, from 0 to kTransparencyPositions - 1; the editor receives the
    // position itself, and a page step of 1 makes a click beside the handle move it by one.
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
        label->setFont(pixelFont("Tahoma", scale(16)));
        label->setGeometry(scale(8), scale(top + 3), scale(160), scale(19));
        label->setFocusPolicy(Qt::NoFocus);
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setFont(pixelFont("Tahoma", scale(16)));
        // 0 is both the lowest value and "Off" through the special value text; most is
        // kMostWarnPercentUsed or kMostWarnFreeMB.
        box->setRange(0, most);
        box->setSpecialValueText("Off");
        box->setGeometry(scale(174), scale(top), scale(100), scale(25));
        // The widest value is the largest one written out in digits, so the font shrinks until
        // that number fits the box's text room and no limit is clipped.
        fitFont(box, QString::number(most), numberRoom(box));
        // The label passes the focus to its box and takes none itself, so Tab never stops on it.
        label->setBuddy(box);
        return box;
    };
    // Rows 31 apart: the volumes button ends at 315 (282 + 33), which leaves 14 before the first
    // box, as between the buttons.
    warnPercentBox_ = limit("warnPercentBox", "Warn at % used:", 329, kMostWarnPercentUsed);
    warnFreeBox_ = limit("warnFreeBox", "Warn at MB free:", 360, kMostWarnFreeMB);
    warnColorButton_ = button("warnColorButton", "Edit Warning Color...", 391);
    // Ends at 454 (432 + 22), 6 above the bottom of the 460 client area; the warning colour button
    // above it ends at 424.
    autostartBox_ = new QCheckBox("Start with the desktop", this);
    autostartBox_->setObjectName("autostartBox");
    autostartBox_->setFont(pixelFont("Tahoma", scale(16)));
    autostartBox_->setGeometry(scale(8), scale(432), scale(266), scale(22));
    transparencyLabel_ = new QLabel("Transparency:", this);
    transparencyLabel_->setObjectName("transparencyLabel");
    transparencyLabel_->setFont(pixelFont("Tahoma", scale(16)));
    transparencyLabel_->setGeometry(scale(8), scale(200), scale(101), scale(19));
    // The caption has to fit the label's own 101 pixels, ending before the slider.
    fitFont(transparencyLabel_, transparencyLabel_->text(), transparencyLabel_->width());

    // Tab goes from top to bottom in the order the controls stand.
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
    // Every step, by key, click or drag, goes to the editor; showTransparencyPosition blocks this
    // signal, so the editor's own updates are not sent back to it.
    connect(transparencySlider_, &QSlider::valueChanged, this,
            [this](int position) { editor_.setTransparencyPosition(position); });
    // The end of a drag is one more notification, which writes the position again.
    connect(transparencySlider_, &QSlider::sliderReleased, this,
            [this] { editor_.setTransparencyPosition(transparencySlider_->value()); });
    // A changed value goes to the editor at once, including while it is typed; 0 goes through as
    // the "Off" value.
    connect(warnPercentBox_, &QSpinBox::valueChanged, this,
            [this](int percent) { editor_.setWarnPercentUsed(percent); });
    connect(warnFreeBox_, &QSpinBox::valueChanged, this,
            [this](int mebibytes) { editor_.setWarnFreeMB(mebibytes); });
    connect(warnColorButton_, &QPushButton::clicked, this, &SettingsWindow::editWarnColor);
    connect(autostartBox_, &QCheckBox::toggled, this,
            [this](bool on) { editor_.setAutostart(on); });

    // With no owner this centres on the primary screen; TrayMenu::openSettings centres it again on
    // the owner window's screen once it is built.
    centreOnScreenOf(this);

    // If open() throws, the running application handles the error and the window is still built;
    // without a running application the exception leaves the constructor.
    try {
        editor_.open();
    } catch (const std::exception& error) {
        if (!runningApplication())
            throw;
        runningApplication()->handleException(error);
    }
}

// The stored colour value is turned into a QColor for the dialog and back; nullopt when the dialog
// gives no colour.
std::optional<std::uint32_t> SettingsWindow::askColor(std::uint32_t initial) {
    if (const auto chosen = dialogs::chooseColor(toQColor(initial), this))
        return toColorValue(*chosen);
    return std::nullopt;
}

std::optional<TextLook> SettingsWindow::askFont(const TextLook& initial) {
    const int dpi = screenDpi(this);
    const FontSpec& current = initial.font;
    // The size is kept in points but the font is made by pixels at this screen's dpi, so its
    // pointSize() is -1 unless the dialog sets a point size; the check below covers both.
    QFont font = pixelFont(current.family.c_str(), fontPixels(current.points, dpi, 11));
    font.setBold(current.styles.bold);
    font.setItalic(current.styles.italic);
    font.setUnderline(current.styles.underline);
    font.setStrikeOut(current.styles.strikeOut);
    const auto chosen = dialogs::chooseFont({font, toQColor(initial.color)}, this);
    if (!chosen)
        return std::nullopt;
    // A point size is taken when the dialog gives one; otherwise the pixel size is turned back
    // into points at the same dpi.
    const QFont& f = chosen->font;
    return TextLook{{f.family().toStdString(),
                     f.pointSize() > 0 ? f.pointSize() : fontPoints(f.pixelSize(), dpi),
                     {f.bold(), f.italic(), f.underline(), f.strikeOut()}},
                    toColorValue(chosen->color)};
}

// Any answer but Yes counts as no.
bool SettingsWindow::askYesNo(const std::string& caption, const std::string& question) {
    // Centred on the screen, as the toolkit's standard confirmation is.
    return messagebox::show({nullptr, QString::fromStdString(caption),
                             QString::fromStdString(question), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

// The blocker unblocks the slider when it goes out of scope, after the value is set.
void SettingsWindow::showTransparencyPosition(int position) {
    const QSignalBlocker quiet(transparencySlider_);
    transparencySlider_->setValue(position);
}

// Both boxes stay blocked until both values are set, so neither write reaches the editor as a
// change.
void SettingsWindow::showWarningLimits(int percentUsed, int freeMB) {
    const QSignalBlocker quietPercent(warnPercentBox_);
    const QSignalBlocker quietFree(warnFreeBox_);
    warnPercentBox_->setValue(percentUsed);
    warnFreeBox_->setValue(freeMB);
}

// Blocks toggled, so showing the state never writes the autostart setting again.
void SettingsWindow::showAutostart(bool on) {
    const QSignalBlocker quiet(autostartBox_);
    autostartBox_->setChecked(on);
}

void SettingsWindow::openVolumeList() {
    // A list that was closed is made anew: the mount table may have changed since.
    if (volumeList_ && !volumeList_->isVisible()) {
        delete volumeList_;
        volumeList_ = nullptr;
    }
    // A list that is still open is only brought to the front, as it stands.
    if (!volumeList_)
        volumeList_ = new VolumeList(gadget_, settings_, this);
    // Shown, raised and activated, so an open list comes in front of other windows and takes the
    // keyboard.
    volumeList_->show();
    volumeList_->raise();
    volumeList_->activateWindow();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Every change is written at once, so there is nothing to cancel: Escape closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Any other key, and Escape with a modifier, gets QWidget's own handling.
    QWidget::keyPressEvent(event);
}

// Runs the events already queued and returns; it does not wait for new ones.
void SettingsWindow::processPendingEvents() {
    QCoreApplication::processEvents();
}

void SettingsWindow::showWriteFailure(const std::string& message) {
    // Above this window, where the change was made; the typing goes on.
    if (runningApplication())
        runningApplication()->reportAside(message, this);
}

// Without a running application this does nothing.
void SettingsWindow::endProgram() {
    if (runningApplication())
        runningApplication()->terminate();
}
