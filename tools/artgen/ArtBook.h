// The collection of every generated picture: what is written where, with which colour key,
// and what the contact sheet shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"

// Colour keys as 0xRRGGBB (the game writes them as 0x00BBGGRR; magenta, black and white read
// the same either way, the emblem's teal is 0x808000 there).
namespace key {
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kTeal = 0x008080;
}  // namespace key

struct ArtPicture {
    unsigned id = 0;
    std::string name;    // file name after the id: "177_bar.png" has the name "bar"
    std::string folder;  // under res/: "png", "bitmap", "icon", "icon/sizes"
    Image8 image;
    std::optional<std::uint32_t> key;  // transparent colour, if the picture has one
    std::vector<unsigned char> png;    // encoded file
    bool onSheet = true;

    std::string FileName() const;
};

class ArtBook {
public:
    // Adds an opaque RGB picture, encoded as such.
    void Add(unsigned id, const std::string& name, Image8 image, std::optional<std::uint32_t> key,
             const std::string& folder = "png", bool onSheet = true);
    // Adds a translucent picture, encoded as RGBA; the contact sheet shows it over `sheet`.
    void AddTranslucent(unsigned id, const std::string& name, const Picture& picture, Rgb sheet,
                        const std::string& folder, bool onSheet = true);
    // Adds a palette picture whose PNG bytes are already made.
    void AddEncoded(unsigned id, const std::string& name, Image8 image, std::vector<unsigned char> png,
                    const std::string& folder);

    const std::vector<ArtPicture>& Pictures() const { return m_pictures; }
    const ArtPicture& Get(unsigned id, const std::string& folder = "png") const;

    // Writes every picture under `resDir`, replacing the old files of the folders it writes.
    void WriteAll(const std::filesystem::path& resDir) const;

private:
    std::vector<ArtPicture> m_pictures;
};
