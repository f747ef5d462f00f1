/*
 * Carries out the settings window's edits: each one is shown on the gadget first and then written
 * through writeOrTell, so a write that fails is told in the view while the gadget keeps the
 * change. It also listens to Settings so that the transparency slider and the warning limits
 * follow writes of those keys from elsewhere, and writingShown_ silences that listener while the
 * editor writes a value its own view already shows. All four colours share one edit path, through
 * a table giving each colour part its key, its getter and its setter.
 */
#include "settings/settingseditor.h"

#include "base/log.h"
#include "platform/autostart.h"
#include "platform/filesystem.h"
#include "platform/shell.h"
#include "settings/settings.h"
#include "settings/settingvalues.h"

#include <algorithm>

namespace {

// What differs between the colours by nature: where the gadget keeps one and its key.
struct ColorEdit {
    const ColorSetting& key;
    // Plain function pointers, which captureless lambdas convert to, so each entry can be built
    // once and kept as a static.
    std::uint32_t (*current)(const GadgetLook&);
    void (*show)(GadgetLook&, std::uint32_t);
};

// Back or fore of the gauges' colours.
template <std::uint32_t GaugeColors::*part> ColorEdit gaugeColorEdit(const ColorSetting& key) {
    // The setter reads the whole GaugeColors and writes it back with one part replaced, so the
    // other part keeps its value.
    return {key, [](const GadgetLook& g) { return g.gaugeColors().*part; },
            [](GadgetLook& g, std::uint32_t c) {
                GaugeColors colors = g.gaugeColors();
                colors.*part = c;
                g.setGaugeColors(colors);
            }};
}

const ColorEdit& colorEdit(SettingsEditor::ColorPart part) {
    // Function-local statics built on the first call, so the references this returns stay valid
    // for the rest of the program.
    static const ColorEdit background{
        setting::backgroundColor, [](const GadgetLook& g) { return g.backgroundColor(); },
        [](GadgetLook& g, std::uint32_t c) { g.setBackgroundColor(c); }};
    static const ColorEdit gaugeBack = gaugeColorEdit<&GaugeColors::back>(setting::gaugeBackColor);
    static const ColorEdit gaugeFore = gaugeColorEdit<&GaugeColors::fore>(setting::gaugeForeColor);
    static const ColorEdit warning{setting::warnColor,
                                   [](const GadgetLook& g) { return g.warnings().color; },
                                   [](GadgetLook& g, std::uint32_t c) {
                                       WarningLimits limits = g.warnings();
                                       limits.color = c;
                                       g.setWarnings(limits);
                                   }};
    switch (part) {
    case SettingsEditor::ColorPart::Background:
        return background;
    case SettingsEditor::ColorPart::GaugeBack:
        return gaugeBack;
    case SettingsEditor::ColorPart::GaugeFore:
        return gaugeFore;
    case SettingsEditor::ColorPart::Warning:
        // Warning falls out of the switch to the return below, so every path gives an entry; a
        // part outside the four also gets the warning entry.
        break;
    }
    return warning;
}

} // namespace

SettingsEditor::SettingsEditor(GadgetLook& gadget, Settings& settings,
                               const platform::FileSystem& files, const platform::Shell& shell,
                               const platform::Autostart& autostart, SettingsView& view)
    : gadget_(gadget), settings_(settings), files_(files), shell_(shell), autostart_(autostart),
      view_(view) {
    // The lambda captures this; it runs until heard_ ends or is destroyed.
    heard_ = settings_.listen([this](std::string_view section, std::string_view name) {
        // Set only during writeShown: the control already shows the value, and showing it again
        // would pull it from under the user's input.
        if (writingShown_)
            return;
        if (isSetting(setting::transparency, section, name))
            view_.showTransparencyPosition(
                transparencyPosition(settings_.read(setting::transparency)));
        else if (isSetting(setting::warnPercentUsed, section, name) ||
                 isSetting(setting::warnFreeMB, section, name))
            showLimits();
    });
}

void SettingsEditor::open() {
    showLimits();
    view_.showAutostart(autostart_.enabled());
    showStoredTransparency();
}

void SettingsEditor::showLimits() {
    const WarningLimits limits = gadget_.warnings();
    // Out-of-range limits are clamped before they are shown, e.g. 150 percent is shown as
    // kMostWarnPercentUsed; freeMB is clamped as a 64-bit value before it narrows to int, so a
    // huge value cannot wrap.
    view_.showWarningLimits(
        std::clamp(limits.percentUsed, 0, kMostWarnPercentUsed),
        static_cast<int>(std::clamp<std::int64_t>(limits.freeMB, 0, kMostWarnFreeMB)));
}

template <class Key, class Value> void SettingsEditor::write(const Key& key, const Value& value) {
    // Whether the write worked is not used: the gadget already has the change, and a failure has
    // been told in the view.
    settings_.writeOrTell(key, value, view_);
}

template <class Key, class Value> void SettingsEditor::writeShown(const Key& key, Value value) {
    // The catch puts the flag back and rethrows, so an exception that writeOrTell lets through
    // does not leave the listener muted for good.
    writingShown_ = true;
    try {
        write(key, value);
    } catch (...) {
        writingShown_ = false;
        throw;
    }
    writingShown_ = false;
}

void SettingsEditor::showStoredTransparency() {
    const int transparency = settings_.read(setting::transparency);
    // 0 or less is opaque, which the slider already shows, so nothing is shown or written.
    if (transparency <= 0)
        return;
    const int position = transparencyPosition(transparency);
    view_.showTransparencyPosition(position);
    // The slider starts opaque, and reaching the stored position is a move as a user's is: it
    // writes its step, so a stored value that is no step (hand-edited) is replaced by the
    // nearest one.
    if (position != 0)
        setTransparencyPosition(position);
    // The stored value is masked to its low byte, so 300 gives an opacity of 44.
    gadget_.setOpacity(transparency & 0xFF);
}

void SettingsEditor::editFont() {
    // Starts the dialog from the gadget's current font and colour; it gives nothing when the user
    // cancels, and then nothing changes.
    const auto chosen = view_.askFont({gadget_.font(), gadget_.fontColor()});
    if (!chosen)
        return;
    gadget_.setTextLook(chosen->font, chosen->color);
    // Four separate writes: when the file cannot be written, all four fail, but only the first
    // failure is told.
    write(setting::textColor, chosen->color);
    write(setting::fontName, chosen->font.family);
    write(setting::fontSize, chosen->font.points);
    write(setting::fontStyle, fontStyleCode(chosen->font.styles));
}

void SettingsEditor::editColor(ColorPart part) {
    const ColorEdit& edit = colorEdit(part);
    const auto chosen = view_.askColor(edit.current(gadget_));
    if (!chosen)
        return;
    edit.show(gadget_, *chosen);
    write(edit.key, *chosen);
}

void SettingsEditor::setTransparencyPosition(int position) {
    // What is applied and stored is the slider step for this position, not the position itself.
    const int opacity = transparencyStep(position);
    gadget_.setOpacity(opacity);
    writeShown(setting::transparency, opacity);
}

void SettingsEditor::setWarnPercentUsed(int percent) {
    WarningLimits limits = gadget_.warnings();
    limits.percentUsed = percent;
    gadget_.setWarnings(limits);
    writeShown(setting::warnPercentUsed, percent);
}

void SettingsEditor::setWarnFreeMB(int mebibytes) {
    WarningLimits limits = gadget_.warnings();
    limits.freeMB = mebibytes;
    gadget_.setWarnings(limits);
    writeShown(setting::warnFreeMB, mebibytes);
}

void SettingsEditor::setAutostart(bool on) {
    try {
        // Enabling registers the path of the running executable.
        if (on)
            autostart_.enable(files_.executablePath());
        else
            autostart_.disable();
    } catch (...) {
        // The tick shows what is so, not what was asked for.
        view_.showAutostart(autostart_.enabled());
        // Rethrown once the tick has been set back to the real state, so the caller still learns
        // of the failure.
        throw;
    }
}

void SettingsEditor::editVolumes() {
    view_.openVolumeList();
}

void SettingsEditor::resetToDefaults() {
    if (!view_.askYesNo("Confirm", "Restart Application?"))
        return;
    // Nothing of this ending copy may write the file again once it is gone.
    gadget_.programEnding();
    // Neither failure is reported to the user: the new copy starts either way.
    if (!files_.removeFile(settings_.fileName()))
        logging::warning("settings", "could not delete " + settings_.fileName() +
                                         "; the restarted program may find the old settings");
    // Events already queued for this copy are handled before the new copy is started.
    view_.processPendingEvents();
    const std::string program = files_.executablePath();
    if (!shell_.startProgram(program))
        logging::warning("settings", "could not start " + program + " again after the reset");
    // Reached whether or not the new copy started; this copy ends either way.
    view_.endProgram();
}
