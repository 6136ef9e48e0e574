// Screenshots and golden pictures: 0xAARRGGBB pixels, PNG files through libspng, and the
// comparison of a screenshot with a golden whose alpha says how each pixel is checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row by row; alpha in the top byte (0xFF in screenshots)

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Image&) const = default;
};

bool LoadPng(const std::filesystem::path& path, Image& image);
bool SavePng(const Image& image, const std::filesystem::path& path);

// A rectangle of the window in its own pixels: left, top inclusive; right, bottom exclusive.
struct Box {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// How a golden pixel is checked, by its alpha:
//   0xFF: the screenshot has exactly this colour;
//   0x00: not checked: the random board shows there (a menu panel's pixel that happened to
//         have the board's colour in every run that made the golden is not checked either);
//   0x80: the reference's colour under the panels' translucent box (a random board behind it).
constexpr std::uint32_t kExact = 0xFF, kReference = 0x00, kUnderBox = 0x80;

// The colour of `under` seen through the panels' box: 0x508200 (COLORREF) at opacity 180.
std::uint32_t UnderBox(std::uint32_t under);

// A golden made from a screenshot: exact outside `variable`; inside it each pixel is
// unchecked where it equals the reference, under the box where it is the reference seen
// through the box, and exact otherwise.
Image MakeGolden(const Image& shot, const Image& reference, const std::vector<Box>& variable);

// Pixels of `shot` that break the golden; `where` gets the first one as "x,y".
std::size_t CountMismatches(const Image& golden, const Image& shot, const Image& reference, std::string& where);

// The pixels of `box` as an image of their own.
Image Crop(const Image& image, Box box);

// An image scaled down by a whole factor, one pixel of each block.
Image Shrink(const Image& image, int factor);
// Whether every factor x factor block of the image holds one colour (exact nearest scaling).
bool BlocksUniform(const Image& image, int factor);

}  // namespace e2e
