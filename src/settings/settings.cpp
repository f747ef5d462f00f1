/*
 * Typed reads and writes over SettingsFile, each successful write then reported to listeners by
 * section and name. writeOrTell turns a write failure into one message on a view, and failureTold_
 * only goes back to false inside written, which runs only once a write has gone through. Listeners
 * live in a shared block that Settings owns; each subscription keeps just a weak pointer and an
 * id, so ending one after Settings is gone finds nothing to erase.
 */
#include "settings/settings.h"

#include "settings/settingvalues.h"

#include <algorithm>

int Settings::read(const IntegerSetting& key) const {
    return file_.readInteger(key.section, key.name, key.fallback);
}

std::optional<int> Settings::readExact(const IntegerSetting& key) const {
    // An absent key and an empty value both come back as "", and both give nothing.
    const std::string text = file_.readString(key.section, key.name, "");
    if (text.empty())
        return std::nullopt;
    return toInteger(text);
}

std::string Settings::read(const TextSetting& key) const {
    std::string text = file_.readString(key.section, key.name, "");
    // An empty stored text counts as absent, so "Fontname=" reads as the fallback "Tahoma".
    return text.empty() ? std::string(key.fallback) : text;
}

std::uint32_t Settings::read(const ColorSetting& key) const {
    return readStored(key).value_or(key.fallback);
}

std::optional<std::uint32_t> Settings::readStored(const ColorSetting& key) const {
    const std::string text = file_.readString(key.section, key.name, "");
    if (text.empty())
        return std::nullopt;
    return stringToColor(text);
}

void Settings::write(const IntegerSetting& key, int value) {
    file_.writeInteger(key.section, key.name, value);
    // Reached only when writeInteger returned; a throw skips it, so listeners hear nothing and
    // failureTold_ stays as it was.
    written(key.section, key.name);
}

void Settings::write(const TextSetting& key, const std::string& value) {
    file_.writeString(key.section, key.name, value);
    written(key.section, key.name);
}

void Settings::write(const ColorSetting& key, std::uint32_t value) {
    file_.writeString(key.section, key.name, colorToString(value));
    written(key.section, key.name);
}

template <class Key, class Value>
bool Settings::writeOrTellAny(const Key& key, const Value& value, WriteFailureView& view) {
    try {
        write(key, value);
        return true;
    } catch (const SettingsWriteError& error) {
        // When a second failure follows the first with no success in between, this is already
        // true, so it returns false without a message.
        if (!failureTold_) {
            failureTold_ = true;
            view.showWriteFailure(error.what());
        }
        return false;
    }
}

bool Settings::writeOrTell(const IntegerSetting& key, int value, WriteFailureView& view) {
    return writeOrTellAny(key, value, view);
}

bool Settings::writeOrTell(const TextSetting& key, const std::string& value,
                           WriteFailureView& view) {
    return writeOrTellAny(key, value, view);
}

bool Settings::writeOrTell(const ColorSetting& key, std::uint32_t value, WriteFailureView& view) {
    return writeOrTellAny(key, value, view);
}

Settings::Subscription Settings::listen(Listener listener) {
    // Ids begin at 1 and only rise, so no entry ever matches the id 0 of a default subscription.
    listeners_->entries.emplace_back(++listeners_->last, std::move(listener));
    return {listeners_, listeners_->last};
}

Settings::Subscription& Settings::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The listener this subscription had is dropped before it takes on the other's, and the
        // other's pointer is reset so its destructor removes nothing.
        end();
        listeners_ = std::move(other.listeners_);
        other.listeners_.reset();
        id_ = other.id_;
    }
    return *this;
}

void Settings::Subscription::end() {
    if (const auto listeners = listeners_.lock())
        std::erase_if(listeners->entries, [this](const auto& entry) { return entry.first == id_; });
    listeners_.reset();
}

void Settings::written(const char* section, const char* name) {
    failureTold_ = false;
    // A listener may end its own subscription or another's while it hears this write.
    const auto heard = listeners_->entries;
    // Before each call the id is looked up in the live list, so a listener that an earlier one
    // ended is skipped.
    for (const auto& [id, listener] : heard)
        if (std::any_of(listeners_->entries.begin(), listeners_->entries.end(),
                        [id = id](const auto& entry) { return entry.first == id; }))
            listener(section, name);
}
