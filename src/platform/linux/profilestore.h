#pragma once

#include "platform/profilestore.h"

#include <memory>

namespace platform {

// How a profile store takes its exclusive lock: flock(2), or a stand-in with its contract
// (a test's, failing as flock does on an NFS mount).
using LockCall = int (*)(int fd, int operation);

// A store that locks through `lock`; profileStore() is the one that calls flock.
std::unique_ptr<ProfileStore> createProfileStore(LockCall lock);

} // namespace platform
