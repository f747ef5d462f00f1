/*
 * Builds the Qt settings window in code and carries out its buttons and slider. Every size is
 * given in design units and passed through the gadget's ScaleDimension. Each handler opens a
 * dialog, applies the result to the gadget window or to every gauge row of appForm_, and writes
 * the matching key under "Settings" in state_.SettingsIni. The gauge colours and font style live
 * in AppState, which the gauge refresh reads back. The constructor runs FormCreate only after the
 * slider is connected, so restoring the stored position goes through TrackBar1Change and writes as
 * a user's move does.
 */
#include "settings/settingsform.h"

#include "app/application.h"
#include "app/appstate.h"
#include "app/dialogs.h"
#include "app/gadgetwindow.h"
#include "app/main.h"
#include "app/messagebox.h"
#include "drives/diskframe.h"
#include "drives/gauge.h"
#include "platform/filesystem.h"
#include "platform/shell.h"
#include "settings/settingvalues.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

namespace {

constexpr int kDesignClientWidth = 282;
constexpr int kDesignClientHeight = 278;

// Sizes are set in pixels because every caller passes an already scaled value.
QFont tahoma(int pixels) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TSettingsForm::TSettingsForm(AppState& state, TAppForm& appForm, const platform::FileSystem& files,
                             const platform::Shell& shell)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), appForm_(appForm), files_(files), shell_(shell) {
    setObjectName("SettingsForm");
    setWindowTitle("Settings");
    TForm2* gadget = appForm_.Form2;
    auto scale = [gadget](int x) { return gadget->ScaleDimension(x); };
    setFont(tahoma(scale(11)));
    setFixedSize(scale(kDesignClientWidth), scale(kDesignClientHeight));

    // Each button gets the same font, left edge and 266-unit width; only `top` differs, 47 units
    // apart (8, 55, 102, 149), with the reset button at 235 below the slider row at 200.
    auto button = [&](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(tahoma(scale(16)));
        b->setGeometry(scale(8), scale(top), scale(266), scale(33));
        return b;
    };
    BitBtn1 = button("BitBtn1", "Edit Font...", 8);
    BitBtn4 = button("BitBtn4", "Edit Background Color...", 55);
    BitBtn3 = button("BitBtn3", "Edit Gauge Back Color...", 102);
    BitBtn5 = button("BitBtn5", "Edit Gauge Fore Color...", 149);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    // One position per transparency step, 0 to 8, and a page step of 1 so clicking beside the
    // handle moves it one step.
    TrackBar1->setRange(0, kTransparencyPositions - 1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setGeometry(scale(125), scale(200), scale(149), scale(29));
    BitBtn2 = button("BitBtn2", "Reset to Defaults...", 235);
    Label1 = new QLabel("Transparency:", this);
    Label1->setObjectName("Label1");
    Label1->setFont(tahoma(scale(16)));
    Label1->setGeometry(scale(8), scale(200), scale(101), scale(19));
    // Tahoma is rarely installed here; a wider stand-in is shrunk until the caption fits.
    for (QFont f = Label1->font(); f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(
                                                            Label1->text()) > Label1->width();) {
        f.setPixelSize(f.pixelSize() - 1);
        Label1->setFont(f);
    }

    // Tab order follows the top-to-bottom layout; the label is kept out of it.
    setTabOrder(BitBtn1, BitBtn4);
    setTabOrder(BitBtn4, BitBtn3);
    setTabOrder(BitBtn3, BitBtn5);
    setTabOrder(BitBtn5, TrackBar1);
    setTabOrder(TrackBar1, BitBtn2);
    Label1->setFocusPolicy(Qt::NoFocus);

    connect(BitBtn1, &QPushButton::clicked, this, &TSettingsForm::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TSettingsForm::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TSettingsForm::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TSettingsForm::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSettingsForm::BitBtn2Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TSettingsForm::TrackBar1Change);
    // The end of a drag is one more notification, which writes the position again.
    connect(TrackBar1, &QSlider::sliderReleased, this, &TSettingsForm::TrackBar1Change);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());

    // An exception from restoring the settings goes to the application's handler, so the window is
    // still built; when no application object exists it goes on to the caller.
    try {
        FormCreate();
    } catch (const std::exception& error) {
        if (!Application())
            throw;
        Application()->HandleException(error);
    }
}

void TSettingsForm::FormCreate() {
    // A stored value of 0 or below leaves the slider at position 0 (opaque) and writes nothing.
    const int transparency = state_.SettingsIni->ReadInteger("Settings", "Transparency", 0);
    if (transparency <= 0)
        return;
    // Moving the slider writes its step, as a user's move would; a stored value that is
    // no step (hand-edited) is thereby replaced by the nearest one.
    TrackBar1->setValue(TransparencyPosition(transparency));
    // This runs after setValue, so the alpha taken from the stored value's low eight bits replaces
    // the one TrackBar1Change set from the step.
    appForm_.Form2->setAlphaBlendValue(transparency & 0xFF);
}

void TSettingsForm::TrackBar1Change() {
    // The slider position becomes an opacity, which is applied to the gadget first and then
    // stored.
    const int opacity = TransparencyStep(TrackBar1->value());
    appForm_.Form2->setAlphaBlendValue(opacity);
    state_.SettingsIni->WriteInteger("Settings", "Transparency", opacity);
}

void TSettingsForm::BitBtn1Click() {
    TForm2& gadget = *appForm_.Form2;
    // The dialog opens on the gadget's current font and font colour.
    const auto chosen =
        dialogs::chooseFont({gadget.font(), ColorToQColor(gadget.FontColor())}, this);
    if (!chosen)
        return;
    const QFont& font = chosen->font;
    const std::uint32_t color = QColorToColor(chosen->color);
    // A font sized in pixels reports pointSize -1, so points are recovered from the pixel size at
    // the gadget's scale: 16 pixels where 96 scales to 96 give 12 points.
    const int points = font.pointSize() > 0
                           ? font.pointSize()
                           : MulDiv(font.pixelSize(), 72, gadget.ScaleDimension(96));
    // Strike-out is passed as false, so it is never stored.
    const int style = FontStyleCode({font.bold(), font.italic(), font.underline(), false});

    // All four keys are written before the gadget changes; if a write throws, the lines after it
    // do not run and the gadget keeps its old look.
    TSettingsFile& ini = *state_.SettingsIni;
    ini.WriteString("Settings", "Textcolor", ColorToString(color));
    ini.WriteString("Settings", "Fontname", font.family().toStdString());
    ini.WriteInteger("Settings", "Fontsize", points);
    ini.WriteInteger("Settings", "Fontstyle", style);
    // The state keeps the same style code as the file.
    state_.Fontstyle = style;

    QFont shown = font;
    // The point size is converted back to pixels at the gadget's scale, at least 1, so a very
    // small size still yields a usable font.
    shown.setPixelSize(std::max(1, MulDiv(points, gadget.ScaleDimension(96), 72)));
    gadget.setFont(shown);
    gadget.setFontColor(color);
    // Every gauge row's drive label takes the same font and colour as the gadget.
    for (int slot = 0; slot < appForm_.GaugeCount; ++slot) {
        QLabel* label = appForm_.Gauges[static_cast<std::size_t>(slot)]->LabelDrive;
        label->setFont(shown);
        SetPaletteColor(label, QPalette::WindowText, ColorToQColor(color));
    }
}

void TSettingsForm::BitBtn4Click() {
    TForm2& gadget = *appForm_.Form2;
    const auto chosen = dialogs::chooseColor(ColorToQColor(gadget.Color()), this);
    if (!chosen)
        return;
    // The colour is applied to the gadget first and the stored text is taken back from the gadget.
    gadget.setColor(QColorToColor(*chosen));
    state_.SettingsIni->WriteString("Settings", "BackgroundColor", ColorToString(gadget.Color()));
}

void TSettingsForm::BitBtn3Click() {
    // Gauge colours live in state_ rather than on a widget; the gauges are refreshed even after a
    // cancel, then with unchanged colours.
    if (const auto chosen = dialogs::chooseColor(ColorToQColor(state_.GaugeBackColor), this)) {
        state_.GaugeBackColor = QColorToColor(*chosen);
        state_.SettingsIni->WriteString("Settings", "GaugeBackColor",
                                        ColorToString(state_.GaugeBackColor));
    }
    RefreshGauges();
}

void TSettingsForm::BitBtn5Click() {
    if (const auto chosen = dialogs::chooseColor(ColorToQColor(state_.GaugeForeColor), this)) {
        state_.GaugeForeColor = QColorToColor(*chosen);
        state_.SettingsIni->WriteString("Settings", "GaugeForeColor",
                                        ColorToString(state_.GaugeForeColor));
    }
    RefreshGauges();
}

void TSettingsForm::RefreshGauges() {
    for (int slot = 0; slot < appForm_.GaugeCount; ++slot) {
        TGauge* gauge = appForm_.Gauges[static_cast<std::size_t>(slot)]->Gauge1;
        gauge->setBackColor(ColorToQColor(state_.GaugeBackColor));
        gauge->setForeColor(ColorToQColor(state_.GaugeForeColor));
    }
    // Repaints the gadget so the new gauge colours show at once.
    appForm_.Form2->update();
}

void TSettingsForm::BitBtn2Click() {
    // The toolkit's standard confirmation carries the caption "Confirm".
    const auto answer =
        messagebox::show({nullptr, "Confirm", "Restart Application?", QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    // Nothing of this ending copy may write the file again once it is gone.
    state_.SavePlacement = false;
    // DataFolder is joined without a separator, so it has to end with one.
    files_.removeFile(state_.DataFolder + "settings.ini");
    // Pending window events run once before the new copy is started.
    QCoreApplication::processEvents();
    // The new copy starts from this program's own executable, and this copy then ends through the
    // application object when one exists.
    shell_.startProgram(files_.executablePath());
    if (Application())
        Application()->Terminate();
}
