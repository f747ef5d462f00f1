#pragma once

// What the tests of the settings window and the list of volumes stand on: a gadget that
// keeps what it is shown, the desktop session's autostart entry, and a real settings file in
// a folder of its own.

#include "platform/autostart.h"
#include "platform/profilestore.h"
#include "platform/systemerror.h"
#include "settings/gadgetlook.h"
#include "settings/settings.h"
#include "tempdir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The gadget as the settings window and the list of volumes see it: it keeps what it is told
// to show, and notes the changes that are no value (the program ending).
struct FakeGadget : public GadgetLook {
    explicit FakeGadget(const platform::Volumes& table) : volumeTable(table) {}

    FontSpec font() const override { return textFont; }
    std::uint32_t fontColor() const override { return textColor; }
    std::uint32_t backgroundColor() const override { return background; }
    void setTextLook(const FontSpec& f, std::uint32_t color) override {
        textFont = f;
        textColor = color;
    }
    void setBackgroundColor(std::uint32_t color) override { background = color; }
    void setOpacity(int alpha) override { opacity = alpha; }
    GaugeColors gaugeColors() const override { return gauges; }
    void setGaugeColors(const GaugeColors& colors) override { gauges = colors; }
    WarningLimits warnings() const override { return limits; }
    void setWarnings(const WarningLimits& l) override { limits = l; }
    const platform::Volumes& volumes() const override { return volumeTable; }
    VolumeChoice volumeChoice() const override { return choice; }
    void setVolumeChoice(const VolumeChoice& c) override { choice = c; }
    void programEnding() override { journal.push_back("program ending"); }

    const platform::Volumes& volumeTable;
    FontSpec textFont{"Tahoma", 0, {}};
    std::uint32_t textColor = 0xFF000008;
    std::uint32_t background = 0xFF00000F;
    int opacity = 255;
    GaugeColors gauges;
    WarningLimits limits;
    VolumeChoice choice;
    std::vector<std::string> journal;
};

// The desktop session's autostart entry; `failing` makes every change fail as a folder that
// cannot be written does.
struct AutostartRecord : public platform::Autostart {
    bool enabled() const override { return on; }
    void enable(const std::string& program) const override {
        if (failing)
            throw platform::osError(EACCES);
        on = true;
        started = program;
    }
    void disable() const override {
        if (failing)
            throw platform::osError(EACCES);
        on = false;
    }
    mutable bool on = false;
    mutable std::string started;
    bool failing = false;
};

// A temporary folder with the program's settings file in it, read and written through the
// typed settings.
struct SettingsFolder {
    SettingsFolder() : ini(file().string(), platform::profileStore()), settings(ini) {}

    std::filesystem::path file() const { return dir / "settings.ini"; }
    void store(const std::string& text) const { std::ofstream(file()) << text; }
    std::string stored() const {
        std::ifstream in(file());
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fixtures::TempDir temp;
    std::filesystem::path dir{temp.path()};
    SettingsFile ini;
    Settings settings;
};

// A settings file whose folder is missing: every write fails.
struct UnwritableSettings {
    explicit UnwritableSettings(const std::filesystem::path& dir)
        : ini((dir / "gone" / "settings.ini").string(), platform::profileStore()), settings(ini) {}
    SettingsFile ini;
    Settings settings;
};
