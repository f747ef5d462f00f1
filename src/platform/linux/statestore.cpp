#include "platform/statestore.h"

#include "platform/filesystem.h"

namespace platform {
namespace {

// "state.ini" in companyName/productName inside the user's config folder; the folders are
// made when missing (failures ignored).
std::string stateFileIn(const FileSystem& fs, const std::string& companyName,
                        const std::string& productName) {
    const std::string base = fs.userDataFolder();
    if (base.empty() || companyName.empty() || productName.empty())
        return {};
    const char sep = fs.separator();
    const std::string company = base + sep + companyName;
    const std::string product = company + sep + productName;
    // As for the data folder: each level is made when missing, and an existing one makes the
    // creation fail harmlessly.
    fs.createFolder(base);
    fs.createFolder(company);
    fs.createFolder(product);
    return product + sep + "state.ini";
}

// The state is a profile file of its own, so it goes through the profile store's rules.
class ProfileFileStateStore final : public StateStore {
public:
    std::string readString(const std::string& fileName, const std::string& section,
                           const std::string& key, const std::string& fallback) const override {
        return profileStore().readString(fileName, section, key, fallback);
    }
    bool writeString(const std::string& fileName, const std::string& section,
                     const std::string& key, const std::string& value) const override {
        return profileStore().writeString(fileName, section, key, value);
    }
    std::string location(const FileSystem& files, const std::string& companyName,
                         const std::string& productName) const override {
        return stateFileIn(files, companyName, productName);
    }
};

} // namespace

const StateStore& stateStore() {
    static const ProfileFileStateStore store;
    return store;
}

} // namespace platform
