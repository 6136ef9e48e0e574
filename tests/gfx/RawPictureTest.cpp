// Pictures decoded ahead of time: each embedded PNG, decoded, written raw and read back,
// gives exactly what decoding the PNG gives, and a damaged raw picture is refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "gfx/RawPicture.h"
#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> alpha;
};

Decoded Decode(std::span<const unsigned char> data)
{
    Decoded out;
    out.ok = DecodePng(data, out.width, out.height, out.pixels, &out.alpha);
    return out;
}

TEST(RawPictureTest, EveryEmbeddedPictureReadsBackAsItsPngDecodes)
{
    int pictures = 0;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        if (std::string_view(entry.type) == "WAVE") continue;
        SCOPED_TRACE(std::string(entry.type) + " " + std::to_string(entry.id));
        const Decoded png = Decode({entry.data, entry.size});
        ASSERT_TRUE(png.ok);
        const std::vector<unsigned char> raw = EncodeRawPicture(png.width, png.height, png.pixels, png.alpha);
        ASSERT_TRUE(IsRawPicture(raw));
        const Decoded back = Decode(raw);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.width, png.width);
        EXPECT_EQ(back.height, png.height);
        EXPECT_EQ(back.pixels, png.pixels);
        EXPECT_EQ(back.alpha, png.alpha);
        ++pictures;
    }
    EXPECT_GT(pictures, 50);
}

TEST(RawPictureTest, OpacityPlaneIsKeptOnlyWhenSomePixelIsNotOpaque)
{
    const std::vector<std::uint32_t> pixels = {0x00102030, 0x00405060};
    const std::vector<unsigned char> opaque = EncodeRawPicture(2, 1, pixels, std::vector<std::uint8_t>{255, 255});
    const std::vector<unsigned char> seeThrough = EncodeRawPicture(2, 1, pixels, std::vector<std::uint8_t>{255, 7});
    EXPECT_EQ(opaque.size(), kRawPictureHeaderBytes + 2 * 3);
    EXPECT_EQ(seeThrough.size(), kRawPictureHeaderBytes + 2 * 4);

    const Decoded a = Decode(opaque);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.pixels, pixels);
    EXPECT_EQ(a.alpha, (std::vector<std::uint8_t>{255, 255}));
    const Decoded b = Decode(seeThrough);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.alpha, (std::vector<std::uint8_t>{255, 7}));
}

TEST(RawPictureTest, DamagedPicturesAreRefusedWithEmptyOutputs)
{
    const std::vector<unsigned char> good =
        EncodeRawPicture(2, 2, std::vector<std::uint32_t>{1, 2, 3, 4}, std::vector<std::uint8_t>{0, 255, 255, 255});
    ASSERT_TRUE(Decode(good).ok);
    const auto withByte = [&](std::size_t at, unsigned char value) {
        std::vector<unsigned char> bad = good;
        bad[at] = value;
        return bad;
    };
    const int tooWide = CGapiSurface::kMaxDimension + 1;
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
    };
    const Case cases[] = {
        {"header only", std::vector<unsigned char>(good.begin(), good.begin() + kRawPictureHeaderBytes)},
        {"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"one byte over", [&] { auto d = good; d.push_back(0); return d; }()},
        {"cut inside the header", std::vector<unsigned char>(good.begin(), good.begin() + 6)},
        {"no width", withByte(4, 0)},
        {"no height", withByte(8, 0)},
        {"unknown flag", withByte(12, 0x03)},
        {"no opacity flag, opacity bytes still there", withByte(12, 0)},
        {"wider than a surface may be, of the right length for it",
         EncodeRawPicture(tooWide, 1, std::vector<std::uint32_t>(tooWide, 0u), {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded out;
        out.width = out.height = 9;
        out.pixels = {5};
        out.alpha = {5};
        EXPECT_FALSE(DecodePng(c.data, out.width, out.height, out.pixels, &out.alpha));
        EXPECT_EQ(out.width, 0);
        EXPECT_EQ(out.height, 0);
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_TRUE(out.alpha.empty());
    }
}

}  // namespace
