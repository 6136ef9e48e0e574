// PNG decoding and encoding: round trips, colour types, and pictures that are corrupt,
// missing or too large, which must leave an empty surface.
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GfxFixtures.h"
#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"

#include <unistd.h>

namespace {

// A PNG of raw rows in any colour type, written with libspng directly.
std::vector<unsigned char> RawPng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType,
                                  const std::vector<unsigned char>& rows)
{
    // The deleter frees the context on every way out. The encoded buffer is not covered by it and
    // is freed separately below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // Zero initialisation leaves compression, filter and interlace methods at 0, the standard
    // deflate, adaptive filtering and no interlacing.
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = colourType;
    EXPECT_EQ(spng_set_ihdr(ctx.get(), &ihdr), 0);
    // The rows are taken in the layout the header describes, so their size must be exactly width
    // times channels times height. Finalising also writes the closing chunk, without which the
    // buffer would not be a complete PNG.
    EXPECT_EQ(spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    std::size_t length = 0;
    int error = 0;
    // Fetching the buffer passes its ownership to the caller, and libspng allocates it with malloc
    // by default, hence the copy into a vector and then std::free.
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    std::vector<unsigned char> png(static_cast<unsigned char*>(buffer), static_cast<unsigned char*>(buffer) + length);
    std::free(buffer);
    return png;
}

std::vector<unsigned char> Encoded(const CGapiSurface& s)
{
    std::vector<unsigned char> png;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(EncodePng(s, png));
    return png;
}

}  // namespace

TEST(PngFile, EncodedPicturesDecodeToTheSamePixels)
{
    // Width and height differ and every pixel is unique, so swapped axes, shifted rows or swapped
    // colour channels would all show.
    const CGapiSurface original = gfxtest::Numbered(37, 11);
    const std::vector<unsigned char> png = Encoded(original);
    // The PNG signature alone takes 8 bytes, so a usable file must be longer.
    ASSERT_GT(png.size(), 8u);
    CGapiSurface decoded;
    ASSERT_EQ(decoded.CreateSurface(png), GD_OK);
    EXPECT_EQ(decoded.GetWidth(), 37);
    EXPECT_EQ(decoded.GetHeight(), 11);
    EXPECT_EQ(CountDifferentPixels(original, decoded, 0), 0u);
}

TEST(PngFile, SavePngWritesAFileThatReadsBack)
{
    const CGapiSurface original = gfxtest::Numbered(5, 4);
    // The process id keeps test runs going on at the same time from writing to each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("corvalen_gfx_save_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(original, path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    file.close();
    // Removed before the checks that may end the test, so no file is left behind. The failed save
    // further down also relies on the path being free, to show that it creates nothing.
    std::filesystem::remove(path);
    CGapiSurface back;
    ASSERT_EQ(back.CreateSurface(bytes), GD_OK);
    EXPECT_EQ(CountDifferentPixels(original, back, 0), 0u);

    EXPECT_FALSE(SavePng(CGapiSurface(), path));  // nothing to save
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(SavePng(original, "/nonexistent-dir/x.png"));
}

TEST(PngFile, AlphaIsIgnoredAndGreyAndRgbaPicturesDecode)
{
    // RGBA: a fully transparent pixel keeps its colour; the key colour decides what is drawn.
    const std::vector<unsigned char> png = RawPng(2, 1, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, {10, 20, 30, 0, 255, 0, 255, 128});
    CGapiSurface s;
    ASSERT_EQ(s.CreateSurface(png), GD_OK);
    // The surface gives colours with red in the lowest byte: the bytes 10, 20, 30 are 0x0A, 0x14,
    // 0x1E and read back as 0x1E140A.
    EXPECT_EQ(s.GetPixel(0, 0), 0x1E140Au);
    EXPECT_EQ(s.GetPixel(1, 0), 0xFF00FFu);

    CGapiSurface grey;
    ASSERT_EQ(grey.CreateSurface(RawPng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE, {0x80, 0xFF})), GD_OK);
    // A single grey value is spread over all three channels.
    EXPECT_EQ(grey.GetPixel(0, 0), 0x808080u);
    EXPECT_EQ(grey.GetPixel(1, 0), 0xFFFFFFu);
}

TEST(PngFile, TheOpacityIsGivenWhenAskedFor)
{
    struct Case {
        std::uint8_t colourType;
        std::vector<unsigned char> bytes;
        std::vector<std::uint8_t> alpha;
    };
    // Both cases hold the same two colours, so the pixels must agree and only the opacity differs.
    // A picture without an alpha channel comes back fully opaque, 255 for each pixel.
    const Case cases[] = {
        {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, {10, 20, 30, 0, 255, 0, 255, 128}, {0, 128}},
        {SPNG_COLOR_TYPE_TRUECOLOR, {10, 20, 30, 255, 0, 255}, {255, 255}},
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> alpha;
        ASSERT_TRUE(DecodePng(RawPng(2, 1, c.colourType, c.bytes), width, height, pixels, &alpha));
        // Decoded pixels have red in the highest byte, the reverse of what GetPixel returns: 10,
        // 20, 30 is 0x0A141E here.
        EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x0A141E, 0xFF00FF}));
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(PngFile, CorruptMissingOrOversizedPicturesLeaveAnEmptySurface)
{
    const std::vector<unsigned char> good = Encoded(gfxtest::Numbered(20, 20));
    // The first half keeps the signature and header intact, so decoding starts normally and fails
    // only when the data runs out.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<unsigned char> flipped = good;
    flipped[good.size() / 2] ^= 0x5A;  // inside the image data: its checksum no longer matches
    std::vector<unsigned char> badSignature = good;
    badSignature[1] = 'X';
    const std::vector<unsigned char> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    // Small in bytes, but wider than any picture the game may be handed.
    const std::vector<unsigned char> tooWide =
        RawPng(CGapiSurface::kMaxDimension + 1, 1, SPNG_COLOR_TYPE_GRAYSCALE,
               std::vector<unsigned char>(CGapiSurface::kMaxDimension + 1));
    // Entry 7 points to a good picture but states a size of 0, which must count as not found
    // rather than as a bad image.
    const platform::ResourceEntry table[] = {
        {"PNG", 1, good.data(), good.size()},
        {"PNG", 2, truncated.data(), truncated.size()},
        {"PNG", 3, flipped.data(), flipped.size()},
        {"PNG", 4, badSignature.data(), badSignature.size()},
        {"PNG", 5, garbage.data(), garbage.size()},
        {"PNG", 6, tooWide.data(), tooWide.size()},
        {"PNG", 7, good.data(), 0},
    };
    const platform::ScopedResources resources(table);

    CGapiSurface s;
    ASSERT_EQ(s.CreateSurface(1, "PNG"), GD_OK);
    EXPECT_EQ(s.GetWidth(), 20);

    for (const unsigned id : {2u, 3u, 4u, 5u, 6u}) {
        // A good picture is loaded before each failing one, otherwise an empty surface afterwards
        // would prove nothing.
        ASSERT_EQ(s.CreateSurface(1, "PNG"), GD_OK);
        EXPECT_EQ(s.CreateSurface(id, "PNG"), GDERR_BADIMAGE) << id;
        EXPECT_TRUE(s.IsEmpty()) << id;  // not the picture that was there before
        EXPECT_EQ(s.GetWidth(), 0);
        EXPECT_EQ(s.GetHeight(), 0);
    }
    // Three ways of not finding a picture: an entry without bytes, an unknown id, and a known id
    // under another type.
    for (const auto& [id, type] : std::vector<std::pair<unsigned, const char*>>{{7, "PNG"}, {99, "PNG"}, {1, "WAVE"}}) {
        ASSERT_EQ(s.CreateSurface(1, "PNG"), GD_OK);
        EXPECT_EQ(s.CreateSurface(id, type), GDERR_NOTFOUND) << id << " " << type;
        EXPECT_TRUE(s.IsEmpty());
    }
    EXPECT_EQ(s.CreateSurface(1, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_TRUE(s.IsEmpty());

    // An empty surface is still safe to draw and to draw onto.
    CGapiSurface screen = gfxtest::Solid(4, 4, 0x111111);
    // An empty source or target makes the draw succeed without doing anything, so callers need not
    // check whether a picture was loaded.
    EXPECT_EQ(screen.BltFast(0, 0, &s, nullptr, GDBLTFAST_KEYSRC, nullptr), GD_OK);
    EXPECT_EQ(s.BltFast(0, 0, &screen, nullptr, 0, nullptr), GD_OK);
    EXPECT_EQ(screen.GetPixel(0, 0), 0x111111u);
}

TEST(PngFile, CountDifferentPixelsUsesTheToleranceAndCountsAllOnASizeMismatch)
{
    const CGapiSurface a = gfxtest::Solid(3, 2, 0x101010);
    CGapiSurface b(a);
    b.SetPixel(1, 1, 0x101310);  // green 3 higher
    b.SetPixel(2, 1, 0x0E1010);  // blue 2 lower
    EXPECT_EQ(CountDifferentPixels(a, b, 0), 2u);
    // The tolerance is inclusive and applies per channel: blue differs by 2 and passes, green by 3
    // and still counts. At 3 both pass.
    EXPECT_EQ(CountDifferentPixels(a, b, 2), 1u);
    EXPECT_EQ(CountDifferentPixels(a, b, 3), 0u);
    // When the sizes differ the pixels are not compared, and the larger picture's count is
    // returned: 4 x 2 = 8 here, and 3 x 2 = 6 against the empty surface.
    EXPECT_EQ(CountDifferentPixels(a, gfxtest::Solid(4, 2, 0x101010), 0), 8u);
    EXPECT_EQ(CountDifferentPixels(a, CGapiSurface(), 0), 6u);
}
