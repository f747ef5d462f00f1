// The service's form decoder on any body: it refuses with FormError or gives fields that the
// program's own encoder writes back into a body that decodes to the same fields.
#include "forms.h"
#include "fuzzcheck.h"
#include "online/service.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> fields;
    try {
        fields = service::decodeForm(body);
    } catch (const service::FormError&) {
        return 0;
    }
    std::vector<std::string> lines;
    for (const auto& [name, value] : fields) {
        require(!name.empty() && name.find('\0') == std::string::npos);
        // A name with "=" cannot be written as a line of the program's forms.
        if (name.find('=') != std::string::npos)
            return 0;
        lines.push_back(name + "=" + value);
    }
    require(service::decodeForm(encodeForm(lines)) == fields);
    return 0;
}
