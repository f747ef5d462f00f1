#pragma once

#include "platform/profilestore.h"

#include <string>

namespace platform {

class FileSystem;

// The per-user store of the update check's state: text values in sections, one at a time,
// in the shape of the profile calls. On Windows it is a registry key under HKEY_CURRENT_USER
// (a section is a subkey); on Linux a profile file in the user's config folder.
class StateStore : public ProfileStore {
public:
    // The place of the state of `companyName`/`productName`, made when missing (a failure
    // to make it shows at the first write); empty when there is no such place, so that the
    // check keeps no state rather than one somewhere else. `files` knows the user's folders.
    virtual std::string location(const FileSystem& files, const std::string& companyName,
                                 const std::string& productName) const = 0;
};

const StateStore& stateStore();

} // namespace platform
