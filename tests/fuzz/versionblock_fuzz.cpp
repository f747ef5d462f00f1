// The version record on any input: as a description it is refused with invalid_argument or
// built into a block whose every string reads back; as a block it is queried without
// reading past its end (the sanitizers watch).
#include "base/versionblock.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const char* path :
         {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\ProductName"}) {
        if (const auto value = versionblock::query(bytes, path))
            (void)versionblock::utf16ToUtf8(*value);
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    versionblock::Description description;
    try {
        description = versionblock::parseDescription(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::vector<std::uint8_t> block = versionblock::build(description);
    require(versionblock::query(block, "\\").has_value());
    for (const versionblock::StringTable& table : description.tables) {
        for (const auto& [name, value] : table.values) {
            const auto stored =
                versionblock::query(block, "\\StringFileInfo\\" + table.key + "\\" + name);
            require(stored.has_value());
        }
    }
    return 0;
}
