// Build tool: turns a version description into a C++ source that places the version
// record in the executable's ".volumetta_version" section.
#include "app/versionblock.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: volumetta_versiongen <description> <output.cpp>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    std::vector<std::uint8_t> block;
    try {
        block = versionblock::build(versionblock::parseDescription(text.str()));
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated from " << argv[1] << "; do not edit.\n"
        << "extern \"C\" {\n"
        << "extern const unsigned char volumetta_version_record[" << block.size() << "];\n"
        << "__attribute__((used, aligned(4), section(\".volumetta_version\")))\n"
        << "const unsigned char volumetta_version_record[" << block.size() << "] = {";
    for (std::size_t i = 0; i < block.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(block[i]) << ",";
    out << "\n};\n}\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
