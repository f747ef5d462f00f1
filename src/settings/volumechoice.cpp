/*
 * Keeps the user's per-mount show and hide choices as two numbered lists in the volumes section,
 * keys "Show1", "Show2" and so on and "Hide1" onward, each value a mount point with special bytes
 * written as %XX. Reading decodes both lists, and a point found in both counts as shown. Storing
 * writes the point into the wanted list first, reusing an emptied number, then empties it in the
 * other list. withChoice, listMounts and chosenRoots lay the choice over the platform's mounts; a
 * mount without a choice is shown only when its verdict is Drive.
 */
#include "settings/volumechoice.h"

#include "base/unicode.h"
#include "settings/settingsfile.h"

#include <algorithm>

namespace {

constexpr char kShowKey[] = "Show";
constexpr char kHideKey[] = "Hide";
// No value can hold a line break, so this fallback tells an absent key from an empty one.
constexpr char kAbsent[] = "\n";

// Control bytes, DEL and the listed characters are escaped by encodeMountPoint.
bool special(unsigned char c) {
    constexpr std::string_view kSpecial = "% \"';#=[]\\";
    return c < 0x20 || c == 0x7F || kSpecial.find(static_cast<char>(c)) != std::string_view::npos;
}

struct Entry {
    int number = 0;
    std::string value; // as stored, encoded
};

// The entries of one list, freed places included, up to the first absent number.
std::vector<Entry> readList(const SettingsFile& ini, const char* key) {
    std::vector<Entry> entries;
    // Numbering starts at 1, and the first absent number ends the list, so emptied entries are
    // stored as "" rather than removed.
    for (int number = 1;; ++number) {
        std::string value = ini.readString(kVolumesSection, key + std::to_string(number), kAbsent);
        if (value == kAbsent)
            return entries;
        entries.push_back({number, std::move(value)});
    }
}

std::set<std::string> decodedPoints(const std::vector<Entry>& entries) {
    std::set<std::string> points;
    for (const Entry& entry : entries)
        if (auto point = decodeMountPoint(entry.value))
            points.insert(std::move(*point));
    return points;
}

} // namespace

std::string encodeMountPoint(std::string_view mountPoint) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(mountPoint.size());
    for (std::size_t i = 0; i < mountPoint.size();) {
        const auto c = static_cast<unsigned char>(mountPoint[i]);
        // A valid multi-byte UTF-8 sequence is copied unchanged; a byte of 0x80 or above that does
        // not begin one is escaped instead.
        if (c >= 0x80) {
            if (const std::size_t length = unicode::utf8SequenceLength(mountPoint, i)) {
                out.append(mountPoint.substr(i, length));
                i += length;
                continue;
            }
        }
        // For example, "/media/my disk" is stored as "/media/my%20disk".
        if (c >= 0x80 || special(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::optional<std::string> decodeMountPoint(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' without two hex digits after it makes the whole value undecodable, and that entry
        // then names no mount.
        const int high = i + 2 < text.size() ? unicode::hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? unicode::hexDigit(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // An emptied entry decodes to nothing, so it never matches a mount point.
    if (out.empty())
        return std::nullopt;
    return out;
}

VolumeChoice readVolumeChoice(const SettingsFile& ini) {
    VolumeChoice choice;
    choice.shown = decodedPoints(readList(ini, kShowKey));
    // A point in both lists stays only in `shown`.
    for (std::string point : decodedPoints(readList(ini, kHideKey)))
        if (!choice.shown.contains(point))
            choice.hidden.insert(std::move(point));
    return choice;
}

void storeVolumeChoice(SettingsFile& ini, const std::string& mountPoint, std::optional<bool> show) {
    struct List {
        const char* key;
        std::vector<Entry> entries;
        bool wanted;
    };
    // With `show` empty neither list is wanted, so the point is only removed from both and the
    // mount falls back to its verdict.
    List lists[] = {{kShowKey, readList(ini, kShowKey), show == true},
                    {kHideKey, readList(ini, kHideKey), show == false}};
    auto names = [&](const Entry& entry) { return decodeMountPoint(entry.value) == mountPoint; };

    // The new entry first: should a later write fail, the point is in both lists, where
    // showing wins, or still where it was.
    for (List& list : lists) {
        // A point already in the wanted list is not written a second time.
        if (!list.wanted || std::any_of(list.entries.begin(), list.entries.end(), names))
            continue;
        const auto freed = std::find_if(list.entries.begin(), list.entries.end(),
                                        [](const Entry& entry) { return entry.value.empty(); });
        // With Show1 to Show3 and Show2 empty, the point goes to Show2; with none empty it goes to
        // Show4.
        const int number =
            freed != list.entries.end() ? freed->number : static_cast<int>(list.entries.size()) + 1;
        ini.writeString(kVolumesSection, list.key + std::to_string(number),
                        encodeMountPoint(mountPoint));
    }
    for (List& list : lists) {
        if (list.wanted)
            continue;
        // Every matching entry is emptied, including any duplicates.
        for (const Entry& entry : list.entries)
            if (names(entry))
                ini.writeString(kVolumesSection, list.key + std::to_string(entry.number), "");
    }
}

ListedMount withChoice(platform::MountFacts facts, const VolumeChoice& choice) {
    ListedMount m;
    // A mount listed either way follows the list; an unlisted one is shown only when its verdict
    // is Drive.
    m.chosen = choice.shown.contains(facts.root) || choice.hidden.contains(facts.root);
    m.shown = m.chosen ? choice.shown.contains(facts.root)
                       : facts.verdict == platform::MountVerdict::Drive;
    m.facts = std::move(facts);
    return m;
}

std::vector<ListedMount> listMounts(const platform::Volumes& volumes, const VolumeChoice& choice) {
    std::vector<ListedMount> listed;
    for (platform::MountFacts& facts : volumes.listMounts())
        listed.push_back(withChoice(std::move(facts), choice));
    return listed;
}

std::vector<std::string> chosenRoots(const platform::Volumes& volumes, const VolumeChoice& choice) {
    // Without a choice the rule alone decides, and the table need not be kept whole.
    if (choice.empty())
        return volumes.listRoots();
    std::vector<std::string> roots;
    // Each root is kept once, at its first shown mount.
    for (ListedMount& m : listMounts(volumes, choice))
        if (m.shown && std::find(roots.begin(), roots.end(), m.facts.root) == roots.end())
            roots.push_back(std::move(m.facts.root));
    return roots;
}

std::optional<bool> choiceFor(const platform::MountFacts& mount, bool show) {
    // A choice that matches the verdict's default becomes nothing, so storeVolumeChoice clears the
    // point from both lists.
    if (show == (mount.verdict == platform::MountVerdict::Drive))
        return std::nullopt;
    return show;
}

std::string verdictText(platform::MountVerdict verdict) {
    using platform::MountVerdict;
    switch (verdict) {
    case MountVerdict::Drive:
        return "drive";
    case MountVerdict::PseudoFileSystem:
        return "pseudo file system";
    case MountVerdict::SnapImage:
        return "snap image";
    case MountVerdict::SubfolderBind:
        return "bind mount of a sub-folder";
    case MountVerdict::RepeatedDevice:
        return "repeated device";
    case MountVerdict::HiddenUnderLaterMount:
        return "hidden under a later mount";
    }
    // Reached only by a value outside the named verdicts.
    return "drive";
}
