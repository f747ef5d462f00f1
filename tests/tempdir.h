/*
 * Gives a test a folder with a unique name from mkdtemp and deletes it with everything in it when
 * the object is destroyed. It cannot be copied, so only one object ever removes a given folder.
 */
#pragma once

// A folder of the test's own, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fixtures {

struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volumetta-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        // Errors are ignored because an exception escaping the destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace fixtures
