/*
 * Tests of Settings over a SettingsFile in a fresh temporary folder, covering five areas: defaults
 * for absent keys, how each value type is parsed, the text written back, the listeners told of
 * each write, and how write failures are reported. Each test builds its own Settings on a path
 * under `dir`, so no state passes between tests. `writeOrTell` is checked alongside the throwing
 * `write`, because a successful write through either one ends the silence that follows a told
 * failure.
 */
#include "platform/profilestore.h"
#include "settings/settings.h"
#include "settings/settingvalues.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SettingsTest : public ::testing::Test {
    void SetUp() override {
        // The six trailing X are replaced in place by mkdtemp, which also creates the folder, so
        // the template must be a writable buffer rather than a literal.
        std::string templ = (fs::temp_directory_path() / "volumetta-settings-XXXXXX").string();
        dir = mkdtemp(templ.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the test goes on to read it.
    void store(const std::string& text) const { std::ofstream(dir / "settings.ini") << text; }
    std::string stored() const {
        std::ifstream in(dir / "settings.ini");
        // A missing file leaves the stream failed, so the result is an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

TEST_F(SettingsTest, AnEmptyFileGivesEveryKeysDefault) {
    // The file does not exist yet, so every read below falls back to its key's default.
    SettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    const Settings settings(ini);
    EXPECT_EQ(settings.read(setting::left), 0);
    EXPECT_EQ(settings.read(setting::fontName), "Tahoma");
    EXPECT_EQ(settings.read(setting::backgroundColor), 0xFF00000Fu);
    EXPECT_EQ(settings.read(setting::gaugeForeColor), 10708548u);
    EXPECT_EQ(settings.read(setting::warnColor), 0x0000FFu);
    // Unlike read, readExact and readStored give nullopt for an absent key instead of a default.
    EXPECT_EQ(settings.readExact(setting::fontSize), std::nullopt);
    EXPECT_EQ(settings.readStored(setting::textColor), std::nullopt);
}

TEST_F(SettingsTest, ValuesReadByTheirTypesRules) {
    // The section and key names differ in case from those written elsewhere ("settings",
    // "TEXTCOLOR"), and these lines are still found.
    store("[settings]\nleft=12abc\ntop=$10\nFontsize=x9\nFontstyle=5\nTEXTCOLOR=clRed\n"
          "BackgroundColor=$00BBGGRR\nFontname=\n");
    SettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    const Settings settings(ini);
    // A malformed integer reads as absent, but an exact read names it.
    EXPECT_EQ(settings.read(setting::left), 0);
    // A leading $ marks hexadecimal, so $10 reads as 16.
    EXPECT_EQ(settings.read(setting::top), 16);
    EXPECT_THROW(settings.readExact(setting::fontSize), ConversionError);
    EXPECT_EQ(settings.readExact(setting::fontStyle), 5);
    // The name clRed reads as 0x0000FF, so red sits in the lowest byte.
    EXPECT_EQ(settings.read(setting::textColor), 0x0000FFu);
    // Unlike a malformed integer, a colour with non-hex digits throws even through the plain read.
    EXPECT_THROW(settings.read(setting::backgroundColor), ConversionError);
    // An empty value counts as absent and gives the default font name.
    EXPECT_EQ(settings.read(setting::fontName), "Tahoma");
}

TEST_F(SettingsTest, WritesKeepTheFilesFormatAndListenersHearWhatWasWritten) {
    SettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    Settings settings(ini);
    std::vector<std::string> heard;
    const auto subscription = settings.listen([&](std::string_view section, std::string_view name) {
        heard.push_back(std::string(section) + "/" + std::string(name));
        if (isSetting(setting::gaugeBackColor, section, name))
            heard.push_back("gauge back");
    });
    settings.write(setting::width, 365);
    settings.write(setting::gaugeBackColor, 0x0000FF);
    settings.write(setting::textColor, 0x00A36644);
    settings.write(setting::fontName, "DejaVu Sans");
    // The section and keys come out in their own spelling. The pure red 0x0000FF is written as its
    // name, while another colour is written as $ and eight hex digits.
    EXPECT_EQ(stored(), "[Settings]\nWidth=365\nGaugeBackColor=clRed\nTextcolor=$00A36644\n"
                        "Fontname=DejaVu Sans\n");
    // One notice per write, in write order. isSetting matches the key as written, so the extra
    // entry follows only GaugeBackColor.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Settings/Width", "Settings/GaugeBackColor", "gauge back",
                                        "Settings/Textcolor", "Settings/Fontname"}));
}

TEST_F(SettingsTest, AFailedWriteIsThrownAndHeardByNoOne) {
    // The folder "gone" is never created, so the file cannot be written.
    SettingsFile ini((dir / "gone" / "settings.ini").string(), platform::profileStore());
    Settings settings(ini);
    int heard = 0;
    const auto subscription = settings.listen([&](std::string_view, std::string_view) { ++heard; });
    EXPECT_THROW(settings.write(setting::stayOnTop, 1), SettingsWriteError);
    // The throw comes before any listener is told.
    EXPECT_EQ(heard, 0);
}

// The window a change came from, telling each failure it is given.
struct ToldFailures : public WriteFailureView {
    void showWriteFailure(const std::string& message) override { told.push_back(message); }
    std::vector<std::string> told;
};

TEST_F(SettingsTest, AFailureToldInsteadOfThrownIsToldOnceUntilAWriteHasWorked) {
    const fs::path file = dir / "gone" / "settings.ini";
    SettingsFile ini(file.string(), platform::profileStore());
    Settings settings(ini);
    int heard = 0;
    const auto subscription = settings.listen([&](std::string_view, std::string_view) { ++heard; });
    ToldFailures gadget;
    ToldFailures settingsWindow;
    const std::string failure = "Unable to write to " + file.string();

    // A drag of many steps and a number typed in another window: one message in all.
    EXPECT_FALSE(settings.writeOrTell(setting::left, 10, gadget));
    EXPECT_FALSE(settings.writeOrTell(setting::left, 20, gadget));
    EXPECT_FALSE(settings.writeOrTell(setting::fontName, "Sans", gadget));
    EXPECT_FALSE(settings.writeOrTell(setting::warnColor, 0xFFu, settingsWindow));
    // Only the first failure is told, to the view it was given; later failures are told to no view
    // until a write succeeds.
    EXPECT_EQ(gadget.told, std::vector<std::string>{failure});
    EXPECT_TRUE(settingsWindow.told.empty());
    EXPECT_EQ(heard, 0);

    // The folder comes back: the write works, and the next failure is told again, to the
    // window it came from.
    fs::create_directory(dir / "gone");
    // A successful write resets this, so the next failure is told again.
    EXPECT_TRUE(settings.writeOrTell(setting::left, 30, gadget));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(settings.read(setting::left), 30);
    fs::remove_all(dir / "gone");
    EXPECT_FALSE(settings.writeOrTell(setting::warnPercentUsed, 95, settingsWindow));
    EXPECT_FALSE(settings.writeOrTell(setting::left, 40, gadget));
    EXPECT_EQ(settingsWindow.told, std::vector<std::string>{failure});
    EXPECT_EQ(gadget.told.size(), 1u);

    // A write that works through the throwing call counts as well.
    fs::create_directory(dir / "gone");
    settings.write(setting::stayOnTop, 1);
    fs::remove_all(dir / "gone");
    EXPECT_FALSE(settings.writeOrTell(setting::top, 5, gadget));
    // The count is 2 because the successful throwing write also reset the silence.
    EXPECT_EQ(gadget.told.size(), 2u);
}

TEST_F(SettingsTest, AListenerHearsForAsLongAsItsSubscriptionLives) {
    SettingsFile ini((dir / "settings.ini").string(), platform::profileStore());
    Settings settings(ini);
    std::vector<std::string> heard;
    auto first = settings.listen([&](std::string_view, std::string_view name) {
        heard.push_back("first " + std::string(name));
    });
    // Declared before assignment so the listener can capture it by reference and end itself.
    Settings::Subscription second;
    second = settings.listen([&](std::string_view, std::string_view name) {
        heard.push_back("second " + std::string(name));
        // Hearing a write may end a subscription, its own included.
        first.end();
        second.end();
    });
    // The second listener ends both subscriptions on this first write, so the write of top is
    // heard by no one.
    settings.write(setting::left, 1);
    settings.write(setting::top, 2);
    {
        const auto third = settings.listen([&](std::string_view, std::string_view name) {
            heard.push_back("third " + std::string(name));
        });
        // third is heard only here; its subscription ends with the block, before height is
        // written.
        settings.write(setting::width, 300);
    }
    settings.write(setting::height, 300);
    EXPECT_EQ(heard, (std::vector<std::string>{"first Left", "second Left", "third Width"}));

    // A window may outlive the settings it listened to (the program ends in any order).
    auto late = std::make_unique<Settings>(ini);
    auto lasting = late->listen([](std::string_view, std::string_view) {});
    late.reset();
    // Ending a subscription after its Settings is gone must not fail.
    lasting.end();
}

} // namespace
