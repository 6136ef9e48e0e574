// The application icons, embedded (the window's) and installed (hicolor sizes): each has an
// alpha channel, transparent corners outside its rounded tile and an opaque middle.
#include <gtest/gtest.h>

#include <spng.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

// The default state, with width 0 and no pixels, is how Decode reports failure, so width must be
// checked before anything else is used.
struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colourType = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    // Rows lie one after another, four bytes a pixel with alpha last: in a 16 by 16 icon the pixel
    // (15, 15) is at (15 * 16 + 15) * 4 + 3 = 1023, the last of 1024 bytes. There is no range
    // check.
    std::uint8_t AlphaAt(std::uint32_t x, std::uint32_t y) const { return pixels[(y * width + x) * 4 + 3]; }
};

Rgba Decode(const std::vector<unsigned char>& png)
{
    Rgba out;
    // The deleter frees the context on each of the early returns below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx || spng_set_png_buffer(ctx.get(), png.data(), png.size()) != 0) return out;
    spng_ihdr ihdr{};
    std::size_t size = 0;
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0 || spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return out;
    // Decoded into a local buffer first, so a failure halfway still returns the empty Rgba and not
    // a size without pixels.
    std::vector<std::uint8_t> pixels(size);
    if (spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, 0) != 0) return out;
    out.width = ihdr.width;
    out.height = ihdr.height;
    // Taken from the file's header because RGBA8 output has an alpha byte even when the file has
    // no alpha channel.
    out.colourType = ihdr.color_type;
    out.pixels = std::move(pixels);
    return out;
}

struct IconCase {
    std::string name;
    std::vector<unsigned char> png;
};

std::vector<IconCase> Icons()
{
    std::vector<IconCase> icons;
    const std::span<const unsigned char> embedded = platform::FindResource("ICON", 128);
    icons.push_back({"embedded ICON 128", std::vector<unsigned char>(embedded.begin(), embedded.end())});
    const std::filesystem::path sizes = std::filesystem::path(CORVALEN_SOURCE_DIR) / "res" / "icon" / "sizes";
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        const std::filesystem::path file = sizes / ("128_corvalen_" + std::to_string(size) + ".png");
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened gives an empty vector; Decode then fails, and the test
        // stops at the width check with this file name in its trace.
        icons.push_back({file.filename().string(),
                         std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    return icons;
}

TEST(Icons, HaveAnAlphaChannelTransparentCornersAndAnOpaqueMiddle)
{
    // Must stand before the loop, since Icons() looks up the embedded icon.
    const platform::ScopedResources resources(EmbeddedResources());
    for (const IconCase& icon : Icons()) {
        SCOPED_TRACE(icon.name);
        const Rgba rgba = Decode(icon.png);
        ASSERT_GT(rgba.width, 0u);
        EXPECT_EQ(rgba.width, rgba.height);
        EXPECT_EQ(rgba.colourType, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
        // The ASSERT above keeps this from wrapping round to 4294967295 when decoding failed.
        const std::uint32_t last = rgba.width - 1;
        for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{last, 0u}, std::pair{0u, last}, std::pair{last, last}}) {
            EXPECT_EQ(rgba.AlphaAt(x, y), 0) << "corner " << x << "," << y;
        }
        EXPECT_EQ(rgba.AlphaAt(rgba.width / 2, rgba.height / 2), 255);
        EXPECT_EQ(rgba.AlphaAt(rgba.width / 2, 0), 255) << "the tile reaches the edge between the corners";
    }
}

}  // namespace
