// The service's answers on any text: split into lines without line breaks, and a tagged
// value is always a part of its line.
#include "fuzzcheck.h"
#include "online/service.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t kept = 0;
    for (const std::string& line : splitLines(text)) {
        require(line.find_first_of("\r\n") == std::string::npos);
        kept += line.size();
        for (const char* tag : {"version", "url", "released", "result"}) {
            const std::string value = tagValue(line, tag);
            require(value.empty() || line.find(value) != std::string::npos);
        }
    }
    // Only line breaks are dropped.
    std::size_t breaks = 0;
    for (char c : text)
        breaks += c == '\r' || c == '\n';
    require(kept == text.size() - breaks);
    return 0;
}
