#include "app/gadget.h"

#include "drives/driverows.h"
#include "settings/settings.h"
#include "ui/colorvalues.h"

Gadget::Gadget(GadgetView& view, DriveRows& rows, const platform::Volumes& volumes)
    : view_(view), rows_(rows), volumes_(volumes), textColor_(kWindowTextColor),
      backgroundColor_(kButtonFaceColor) {
    rows_.setListener(this);
}

Gadget::~Gadget() {
    rows_.setListener(nullptr);
}

void Gadget::setCaption(const std::string& caption) {
    caption_ = caption;
    view_.setCaption(caption);
}

void Gadget::settled(const ScreenBox& outer) {
    settling_ = false;
    // Whatever the window manager made of the placement is where the window now is; the
    // file is left as it was until the user moves or sizes the window.
    storedPlace_ = {outer.x, outer.y};
    storedSize_ = {outer.width, outer.height};
}

void Gadget::moved(int left, int top) {
    if (!storing_ || !settings_ || settling_ || storedPlace_ == std::pair{left, top})
        return;
    if (!settings_->writeOrTell(setting::left, left, view_) ||
        !settings_->writeOrTell(setting::top, top, view_))
        return;
    storedPlace_ = {left, top};
}

void Gadget::resized(int width, int height) {
    if (!storing_ || !settings_ || settling_ || storedSize_ == std::pair{width, height})
        return;
    if (!settings_->writeOrTell(setting::height, height, view_) ||
        !settings_->writeOrTell(setting::width, width, view_))
        return;
    storedSize_ = {width, height};
}

void Gadget::programEnding() {
    storing_ = false;
    ending_ = true;
}

void Gadget::closed() {
    // The program closes its windows as it ends; the reminder that it goes on in the tray
    // would come from a program that is gone.
    if (ending_)
        return;
    // Without a notification area a hidden window could never be brought back, so closing
    // it ends the program instead.
    if (!view_.hasTray()) {
        view_.endProgram();
        return;
    }
    view_.showBalloon("Still Here", caption_);
}

void Gadget::menuAsked() {
    view_.openMenu();
}

FontSpec Gadget::font() const {
    FontSpec shown = font_;
    if (shown.points <= 0)
        shown.points = kDesignPoints;
    return shown;
}

void Gadget::setFont(const FontSpec& font) {
    font_ = font;
    view_.setFontSpec(font_);
}

void Gadget::setTextColor(std::uint32_t color) {
    textColor_ = color;
    view_.setTextColor(color);
}

void Gadget::setTextLook(const FontSpec& font, std::uint32_t color) {
    // The rows' labels are in the window's font and text colour, so the view shows them too.
    setFont(font);
    setTextColor(color);
}

void Gadget::setBackgroundColor(std::uint32_t color) {
    backgroundColor_ = color;
    view_.setBackgroundColor(color);
}

void Gadget::setOpacity(int alpha) {
    opacity_ = alpha & 0xFF;
    view_.setOpacity(opacity_);
}

void Gadget::setGaugeColors(const GaugeColors& colors) {
    gaugeColors_ = colors;
    rows_.setGaugeColors(colors);
}

void Gadget::setWarnings(const WarningLimits& limits) {
    restoreWarnings(limits);
    rows_.refresh();
}

void Gadget::setVolumeChoice(const VolumeChoice& choice) {
    restoreVolumeChoice(choice);
    rows_.refresh();
}

void Gadget::restoreWarnings(const WarningLimits& limits) {
    warnings_ = limits;
    rows_.setWarnings(limits);
}

void Gadget::restoreVolumeChoice(const VolumeChoice& choice) {
    volumeChoice_ = choice;
    rows_.setVolumeChoice(choice);
}

void Gadget::rowsRebuilt(int height) {
    // Where the window is, read before the minimum changes: a higher minimum may make the
    // window taller at once, and its bottom edge would no longer tell where it sat.
    // The work area is that of the screen the window is on.
    const ScreenBox outer = view_.outerGeometry();
    const ScreenLayout screens = view_.screens();
    const ScreenArea* screen = screenOf(outer, screens);
    const ScreenBox fitted = withClientHeight(outer, height, view_.frameExtents(),
                                              screen ? screen->workArea : ScreenBox{});
    // The rows' height is no one's choice: from the minimum on, what happens to the window
    // settles as every placement of the program does, and nothing of it is stored.
    settling_ = true;
    view_.setMinimumClientHeight(height);
    placeOuter({fitted.x, fitted.y, fitted.width, fitted.height});
}

void Gadget::placeOuter(const OuterPlacement& placement) {
    settling_ = true;
    view_.placeOuter(placement);
}
