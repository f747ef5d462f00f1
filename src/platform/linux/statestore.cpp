#include "platform/statestore.h"

#include "online/check.h"

namespace platform {
namespace {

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
        return UpdateStateFile(files, companyName, productName);
    }
};

} // namespace

const StateStore& stateStore() {
    static const ProfileFileStateStore store;
    return store;
}

} // namespace platform
