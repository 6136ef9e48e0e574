// Build step: turns the files of res/ into byte arrays and one lookup table.
// Usage: corvalen-embed OUT.cpp FUNCTION TYPE:ID:PATH...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp FUNCTION TYPE:ID:PATH...\n", argv[0]);
        return 2;
    }
    std::ostringstream text;
    std::ostringstream table;
    text << "// Generated from res/ by corvalen-embed; do not edit.\n#include \"platform/Resources.h\"\n\nnamespace {\n";
    int entries = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto first = arg.find(':');
        const auto second = first == std::string::npos ? std::string::npos : arg.find(':', first + 1);
        if (second == std::string::npos) {
            std::fprintf(stderr, "corvalen-embed: bad argument %s\n", argv[i]);
            return 2;
        }
        const std::string path = arg.substr(second + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "corvalen-embed: cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text << "const unsigned char r" << i << "[] = {";
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k % 24 == 0) text << '\n';
            text << static_cast<unsigned>(bytes[k]) << ',';
        }
        if (bytes.empty()) text << '0';
        text << "\n};\n";
        table << "    {\"" << arg.substr(0, first) << "\", " << arg.substr(first + 1, second - first - 1) << ", r" << i
              << ", " << bytes.size() << "},\n";
        ++entries;
    }
    text << "const platform::ResourceEntry kTable[] = {\n" << table.str();
    if (entries == 0) text << "    {\"\", 0, nullptr, 0},\n";
    text << "};\n}  // namespace\n\n";
    text << "std::span<const platform::ResourceEntry> " << argv[2] << "()\n{\n";
    text << (entries == 0 ? "    return {};\n}\n" : "    return kTable;\n}\n");
    std::ofstream out(argv[1], std::ios::binary);
    out << text.str();
    return out ? 0 : 1;
}
