// Build step: turns the files of res/ into byte arrays and one lookup table.
// Usage: corvalen-embed OUT.cpp FUNCTION TYPE:ID:PATH...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp FUNCTION TYPE:ID:PATH...\n", argv[0]);
        return 2;
    }
    std::string text = "// Generated from res/ by corvalen-embed; do not edit.\n#include \"platform/Resources.h\"\n\nnamespace {\n";
    std::string table;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        auto first = arg.find(':');
        auto second = arg.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            std::fprintf(stderr, "corvalen-embed: bad argument %s\n", argv[i]);
            return 2;
        }
        std::string type = arg.substr(0, first);
        std::string id = arg.substr(first + 1, second - first - 1);
        std::string path = arg.substr(second + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "corvalen-embed: cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = "r" + std::to_string(i);
        text += "const unsigned char " + name + "[] = {";
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k % 24 == 0) text += "\n";
            text += std::to_string(bytes[k]);
            text += ',';
        }
        if (bytes.empty()) text += "0";
        text += "\n};\n";
        table += "    {\"" + type + "\", " + id + ", " + name + ", " + std::to_string(bytes.size()) + "},\n";
    }
    text += "const platform::ResourceEntry kTable[] = {\n" + table;
    if (table.empty()) text += "    {\"\", 0, nullptr, 0},\n";
    text += "};\n}  // namespace\n\n";
    text += "std::span<const platform::ResourceEntry> " + std::string(argv[2]) + "()\n{\n";
    text += table.empty() ? "    return {};\n}\n" : "    return kTable;\n}\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    return out ? 0 : 1;
}
