#pragma once

#include "settings/settingsfile.h"
#include "ui/colorvalues.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every key of settings.ini, declared once with its section, its type and the value the
// program uses while the file has none; everything that reads or writes the file goes
// through Settings, and whatever shows a value hears when it has been written.

struct IntegerSetting {
    const char* section;
    const char* name;
    int fallback;
};
struct TextSetting {
    const char* section;
    const char* name;
    const char* fallback;
};
// A colour in the settings file's layout (red in the low byte, FF000000 + n a system
// colour), stored as its name ("clRed") or "$00BBGGRR".
struct ColorSetting {
    const char* section;
    const char* name;
    std::uint32_t fallback;
};

namespace setting {

inline constexpr char kSection[] = "Settings";

// The gadget's outer place and size, frame included; 0 is "not stored".
inline constexpr IntegerSetting left{kSection, "Left", 0};
inline constexpr IntegerSetting top{kSection, "Top", 0};
inline constexpr IntegerSetting width{kSection, "Width", 0};
inline constexpr IntegerSetting height{kSection, "Height", 0};
// 1 to 255 is the layered window's opacity; 0 or less is opaque.
inline constexpr IntegerSetting transparency{kSection, "Transparency", 0};
inline constexpr IntegerSetting stayOnTop{kSection, "StayOnTop", 0};

inline constexpr ColorSetting backgroundColor{kSection, "BackgroundColor", kButtonFaceColor};
inline constexpr ColorSetting textColor{kSection, "Textcolor", kWindowTextColor};
inline constexpr ColorSetting gaugeBackColor{kSection, "GaugeBackColor", 16777215};
inline constexpr ColorSetting gaugeForeColor{kSection, "GaugeForeColor", 10708548};
inline constexpr TextSetting fontName{kSection, "Fontname", "Tahoma"};
// Points; 0 or less is the design size.
inline constexpr IntegerSetting fontSize{kSection, "Fontsize", 0};
// Bold 1 + underline 2 + italic 4.
inline constexpr IntegerSetting fontStyle{kSection, "Fontstyle", 0};

// A bar turns to the warning colour at this share used (1 to 100) or at this many MiB free
// or fewer; 0 is off.
inline constexpr IntegerSetting warnPercentUsed{kSection, "WarnPercentUsed", 0};
inline constexpr IntegerSetting warnFreeMB{kSection, "WarnFreeMB", 0};
inline constexpr ColorSetting warnColor{kSection, "WarnColor", 0x0000FF};

} // namespace setting

// The window a change came from, where a write of it that failed is told: the face shows the
// message above that window without holding up what the user is doing there.
class WriteFailureView {
public:
    virtual ~WriteFailureView() = default;
    // "Unable to write to <path>", as SettingsWriteError says it.
    virtual void showWriteFailure(const std::string& message) = 0;
};

// The program's settings file, typed. Every read goes to the file and every write reaches
// it before the call returns, as SettingsFile's do; after a write that worked, each
// listener hears which key changed.
class Settings {
public:
    explicit Settings(SettingsFile& file) : file_(file) {}
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    SettingsFile& file() const { return file_; }
    const std::string& fileName() const { return file_.fileName(); }

    // By the file's integer rules: the fallback when absent or malformed.
    int read(const IntegerSetting& key) const;
    // Nothing when absent or empty; a text that is no integer throws ConversionError.
    std::optional<int> readExact(const IntegerSetting& key) const;
    // The fallback when absent or empty.
    std::string read(const TextSetting& key) const;
    // The fallback when absent or empty; a text that is no colour throws ConversionError.
    std::uint32_t read(const ColorSetting& key) const;
    // Nothing when absent or empty; a text that is no colour throws ConversionError.
    std::optional<std::uint32_t> readStored(const ColorSetting& key) const;

    // Each throws SettingsWriteError when the file cannot be written; listeners then hear
    // nothing.
    void write(const IntegerSetting& key, int value);
    void write(const TextSetting& key, const std::string& value);
    void write(const ColorSetting& key, std::uint32_t value);

    // Each writes as write does for a change the program goes on with whether or not it is
    // stored (a drag, a number being typed): a failure is told through `view` instead of
    // thrown, and only the first of a run of them, so that a folder that cannot be written
    // says so once and not at every step; once a write has worked, the next failure is told
    // again. Gives whether the value reached the file.
    bool writeOrTell(const IntegerSetting& key, int value, WriteFailureView& view);
    bool writeOrTell(const TextSetting& key, const std::string& value, WriteFailureView& view);
    bool writeOrTell(const ColorSetting& key, std::uint32_t value, WriteFailureView& view);

    // The section and name of the key that was written.
    using Listener = std::function<void(std::string_view section, std::string_view name)>;

private:
    struct Listeners {
        std::vector<std::pair<int, Listener>> entries;
        int last = 0;
    };

public:
    // A listener that hears the writes for as long as its subscription lives; it may outlive
    // the settings it listens to.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { end(); }
        // The listener hears nothing more.
        void end();

    private:
        friend class Settings;
        Subscription(const std::shared_ptr<Listeners>& listeners, int id)
            : listeners_(listeners), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        int id_ = 0;
    };
    [[nodiscard]] Subscription listen(Listener listener);

private:
    void written(const char* section, const char* name);
    template <class Key, class Value>
    bool writeOrTellAny(const Key& key, const Value& value, WriteFailureView& view);

    SettingsFile& file_;
    // A failure has been told and no write has worked since.
    bool failureTold_ = false;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

// Whether a change that listeners hear is the change of `key`.
template <class Key>
bool isSetting(const Key& key, std::string_view section, std::string_view name) {
    return section == key.section && name == key.name;
}
