// Build step: turns the files of res/ into byte arrays and one lookup table.
// Usage: corvalen-embed [--decode-pictures[=ID,ID...]] [--sounds-beside] [--later FILE ID,ID...]
//        OUT.cpp FUNCTION TYPE:ID:PATH...
// --decode-pictures embeds every PNG file as the raw picture it decodes to, for a build that
// has no PNG decoder of its own (the web one); the embedder itself always runs natively.
// With ids, only those pictures: the ones a window shows first, so that showing them waits
// for no decoding.
// --sounds-beside embeds each WAVE resource as one byte that stands for it: the web page
// serves the sounds beside itself and fetches them after its first frame, so they are not
// part of the WebAssembly it has to load and compile before that frame.
// --later FILE ID,ID,... leaves the pictures and bitmaps of those ids out (their entries stay,
// empty) and writes them to FILE instead (platform/web/LaterResources.h), which the page
// fetches after its first frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/PngFile.h"
#include "gfx/RawPicture.h"
#include "platform/web/LaterResources.h"

namespace {

bool IsPng(const std::vector<unsigned char>& bytes)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr std::string_view kDecodeSome = "--decode-pictures=";
    bool decodeAll = false;
    std::vector<unsigned> decodeIds;
    bool soundsBeside = false;
    std::string laterFile;
    std::vector<unsigned> laterIds;
    const char* const program = argv[0];
    const auto idList = [](const char* text) {
        std::vector<unsigned> ids;
        std::istringstream list(text);
        for (std::string id; std::getline(list, id, ',');) ids.push_back(static_cast<unsigned>(std::stoul(id)));
        return ids;
    };
    for (;;) {
        if (argc > 1 && std::strcmp(argv[1], "--decode-pictures") == 0) {
            decodeAll = true;
        } else if (argc > 1 && std::string_view(argv[1]).starts_with(kDecodeSome)) {
            decodeIds = idList(argv[1] + kDecodeSome.size());
        } else if (argc > 1 && std::strcmp(argv[1], "--sounds-beside") == 0) {
            soundsBeside = true;
        } else if (argc > 3 && std::strcmp(argv[1], "--later") == 0) {
            laterFile = argv[2];
            laterIds = idList(argv[3]);
            argc -= 2;
            argv += 2;
        } else {
            break;
        }
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s [--decode-pictures[=ID,...]] [--sounds-beside] [--later FILE ID,...] OUT.cpp "
                     "FUNCTION TYPE:ID:PATH...\n",
                     program);
        return 2;
    }
    std::ostringstream text;
    std::ostringstream table;
    text << "// Generated from res/ by corvalen-embed; do not edit.\n#include \"platform/Resources.h\"\n\nnamespace {\n";
    int entries = 0;
    std::vector<unsigned char> later;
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
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string type = arg.substr(0, first);
        const unsigned id = static_cast<unsigned>(std::stoul(arg.substr(first + 1, second - first - 1)));
        // Not empty: an empty wave plays nothing.
        if (soundsBeside && type == "WAVE") bytes.assign(1, 0);
        const bool decode = decodeAll || std::find(decodeIds.begin(), decodeIds.end(), id) != decodeIds.end();
        if (decode && IsPng(bytes)) {
            int width = 0;
            int height = 0;
            std::vector<std::uint32_t> pixels;
            std::vector<std::uint8_t> alpha;
            if (!DecodePng(bytes, width, height, pixels, &alpha)) {
                std::fprintf(stderr, "corvalen-embed: cannot decode %s\n", path.c_str());
                return 1;
            }
            bytes = EncodeRawPicture(width, height, pixels, alpha);
        }
        if ((type == "PNG" || type == "BITMAP") && std::find(laterIds.begin(), laterIds.end(), id) != laterIds.end()) {
            platform::web::AppendLaterResource(later, type, id, bytes);
            bytes.clear();
        }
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
    if (!laterFile.empty()) {
        std::ofstream file(laterFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(later.data()), static_cast<std::streamsize>(later.size()));
        if (!file) {
            std::fprintf(stderr, "corvalen-embed: cannot write %s\n", laterFile.c_str());
            return 1;
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << text.str();
    return out ? 0 : 1;
}
