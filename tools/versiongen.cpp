// Build tool: turns a version description into a C++ source that places the version
// record in the executable's ".volumetta_version" section, or (with --rc) into a resource
// script with the same record as a VERSIONINFO resource, and the manifest when one is named.
#include "base/unicode.h"
#include "base/versionblock.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

// A resource-script string: every character outside printable ASCII (and the backslash) as
// a four-digit escape of its UTF-16 unit, so the script is plain ASCII whatever the values.
std::string rcString(const std::string& utf8) {
    std::string out = "L\"";
    for (const char16_t c : unicode::utf8ToUtf16(utf8)) {
        if (c == '"') {
            out += "\"\"";
        } else if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

std::string versionNumbers(std::uint32_t ms, std::uint32_t ls) {
    return std::to_string(ms >> 16) + "," + std::to_string(ms & 0xFFFF) + "," +
           std::to_string(ls >> 16) + "," + std::to_string(ls & 0xFFFF);
}

std::string resourceScript(const versionblock::Description& d, const std::string& manifest) {
    std::ostringstream rc;
    if (!manifest.empty()) {
        std::string path;
        for (char c : manifest)
            path += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // CREATEPROCESS_MANIFEST_RESOURCE_ID of type RT_MANIFEST.
        rc << "1 24 \"" << path << "\"\n\n";
    }
    rc << "1 VERSIONINFO\n"
       << "FILEVERSION " << versionNumbers(d.fixed.fileVersionMS, d.fixed.fileVersionLS) << "\n"
       << "PRODUCTVERSION " << versionNumbers(d.fixed.productVersionMS, d.fixed.productVersionLS)
       << "\n"
       << "FILEFLAGSMASK 0x3F\nFILEFLAGS 0x0\nFILEOS 0x40004\nFILETYPE 0x1\nFILESUBTYPE 0x0\n"
       << "BEGIN\n";
    if (!d.tables.empty()) {
        rc << "  BLOCK \"StringFileInfo\"\n  BEGIN\n";
        for (const versionblock::StringTable& table : d.tables) {
            rc << "    BLOCK " << rcString(table.key).substr(1) << "\n    BEGIN\n";
            for (const auto& [name, value] : table.values)
                rc << "      VALUE " << rcString(name).substr(1) << ", " << rcString(value) << "\n";
            rc << "    END\n";
        }
        rc << "  END\n";
    }
    if (!d.translations.empty()) {
        rc << "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\"";
        for (const versionblock::Translation& t : d.translations) {
            char pair[32];
            std::snprintf(pair, sizeof pair, ", 0x%04X, 0x%04X", t.language, t.codePage);
            rc << pair;
        }
        rc << "\n  END\n";
    }
    rc << "END\n";
    return rc.str();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool rc = false;
    std::string manifest;
    if (!args.empty() && args.front() == "--rc") {
        rc = true;
        args.erase(args.begin());
        if (args.size() == 4 && args.front() == "--manifest") {
            manifest = args[1];
            args.erase(args.begin(), args.begin() + 2);
        }
    }
    if (args.size() != 2) {
        std::cerr << "usage: volumetta_versiongen [--rc [--manifest <file>]] <description> "
                     "<output>\n";
        return 2;
    }
    const std::string description(args[0]);
    const std::string output(args[1]);
    std::ifstream in(description, std::ios::binary);
    if (!in) {
        std::cerr << description << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    std::vector<std::uint8_t> block;
    std::string script;
    try {
        const versionblock::Description parsed = versionblock::parseDescription(text.str());
        block = versionblock::build(parsed);
        if (rc)
            script = resourceScript(parsed, manifest);
    } catch (const std::exception& error) {
        std::cerr << description << ": " << error.what() << "\n";
        return 1;
    }
    if (rc) {
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file << "// Generated from " << description << "; do not edit.\n" << script;
        if (!file) {
            std::cerr << output << ": cannot be written\n";
            return 1;
        }
        return 0;
    }

    std::ostringstream out;
    out << "// Generated from " << description << "; do not edit.\n"
        << "extern \"C\" {\n"
        << "extern const unsigned char volumetta_version_record[" << block.size() << "];\n"
        << "__attribute__((used, aligned(4), section(\".volumetta_version\")))\n"
        << "const unsigned char volumetta_version_record[" << block.size() << "] = {";
    for (std::size_t i = 0; i < block.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(block[i]) << ",";
    out << "\n};\n}\n";

    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
