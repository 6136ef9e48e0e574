// Pictures decoded ahead of time: each embedded PNG, decoded, written raw and read back,
// gives exactly what decoding the PNG gives, in runs or as it is, and a damaged raw picture
// is refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "gfx/RawPicture.h"
#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

// Collects what one decoding gives, so that the results for a PNG and for its raw form can be
// compared field by field.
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
    // The same call takes PNG and raw data and tells them apart itself, so both go through the
    // path the rest of the program uses.
    out.ok = DecodePng(data, out.width, out.height, out.pixels, &out.alpha);
    return out;
}

bool InRuns(const std::vector<unsigned char>& raw)
{
    // The flags are in byte 12 of the header. The size is checked first, so that a short buffer is
    // never indexed.
    return raw.size() > kRawPictureHeaderBytes && (raw[12] & kRawPictureRuns) != 0;
}

TEST(RawPictureTest, EveryEmbeddedPictureReadsBackAsItsPngDecodes)
{
    int pictures = 0;
    int inRuns = 0;
    for (const platform::ResourceEntry& entry : EmbeddedResources()) {
        // Everything in the table that is not a sound is taken to be a PNG, so a resource of a new
        // type would fail the decoding check below.
        if (std::string_view(entry.type) == "WAVE") continue;
        SCOPED_TRACE(std::string(entry.type) + " " + std::to_string(entry.id));
        const Decoded png = Decode({entry.data, entry.size});
        ASSERT_TRUE(png.ok);
        const std::vector<unsigned char> raw = EncodeRawPicture(png.width, png.height, png.pixels, png.alpha);
        ASSERT_TRUE(IsRawPicture(raw));
        // This is a full round trip: the raw bytes are made from the decoded PNG and must give
        // back its size, pixels and opacity exactly.
        const Decoded back = Decode(raw);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.width, png.width);
        EXPECT_EQ(back.height, png.height);
        EXPECT_EQ(back.pixels, png.pixels);
        EXPECT_EQ(back.alpha, png.alpha);
        ++pictures;
        if (InRuns(raw)) ++inRuns;
    }
    // Guards against a table that is empty or mostly skipped, with which the loop would pass
    // without testing much.
    EXPECT_GT(pictures, 50);
    // The art has long runs of one colour: most pictures are stored in runs.
    EXPECT_GT(inRuns, pictures / 2);
}

// Runs and pixels as they are meet at their longest lengths (128 as they are, 129 in a run):
// rows of each kind around those lengths, with and without an opacity plane, read back whole.
TEST(RawPictureTest, RowsAroundTheLongestRunsReadBack)
{
    // Each kind gives a pixel's colour from its column alone, so the same pattern can be cut to
    // any width.
    struct Case {
        const char* what;
        std::uint32_t (*pixel)(int x);
    };
    // The switch points sit at the length limits: the fourth kind has a run of 130, one more than
    // fits, and the fifth has 129 new pixels, also one more than fits. The fifth adds 1 to x so
    // that no pixel before the run is 0, the colour of the run.
    const Case kinds[] = {
        {"one colour", [](int) { return 0x00123456u; }},
        {"every pixel new", [](int x) { return static_cast<std::uint32_t>(x * 7919); }},
        {"pairs", [](int x) { return static_cast<std::uint32_t>(x / 2); }},
        {"a run, then new pixels", [](int x) { return x < 130 ? 5u : static_cast<std::uint32_t>(x); }},
        {"new pixels, then a run", [](int x) { return x < 129 ? static_cast<std::uint32_t>(x) + 1 : 0u; }},
    };
    for (const Case& kind : kinds) {
        // The widths step over both limits, 128 and 129. Then 258 is exactly two of the longest
        // runs, and 259 leaves a single pixel after them.
        for (const int width : {1, 2, 3, 127, 128, 129, 130, 131, 258, 259}) {
            for (const bool seeThrough : {false, true}) {
                SCOPED_TRACE(std::string(kind.what) + ", width " + std::to_string(width) +
                             (seeThrough ? ", opacity" : ""));
                std::vector<std::uint32_t> pixels;
                std::vector<std::uint8_t> alpha;
                for (int x = 0; x < width; ++x) {
                    pixels.push_back(kind.pixel(x));
                    // Every third pixel is fully transparent and the others rise slowly to at most
                    // 51, so the opacity plane has few runs and its content is unlike that of the
                    // colours.
                    alpha.push_back(seeThrough ? static_cast<std::uint8_t>(x % 3 == 0 ? 0 : x / 5) : 255);
                }
                const std::vector<unsigned char> raw = EncodeRawPicture(width, 1, pixels, alpha);
                const Decoded back = Decode(raw);
                ASSERT_TRUE(back.ok);
                EXPECT_EQ(back.width, width);
                EXPECT_EQ(back.height, 1);
                EXPECT_EQ(back.pixels, pixels);
                EXPECT_EQ(back.alpha, alpha);
                // Runs may never make a picture larger than its plain form of 3 bytes a pixel, or
                // 4 with opacity, so the encoder has to keep the pixels as they are where runs do
                // not pay.
                EXPECT_LE(raw.size(), kRawPictureHeaderBytes + width * (seeThrough ? 4u : 3u));
            }
        }
    }
}

TEST(RawPictureTest, OpacityPlaneIsKeptOnlyWhenSomePixelIsNotOpaque)
{
    const std::vector<std::uint32_t> pixels = {0x00102030, 0x00405060};
    const std::vector<unsigned char> opaque = EncodeRawPicture(2, 1, pixels, std::vector<std::uint8_t>{255, 255});
    const std::vector<unsigned char> seeThrough = EncodeRawPicture(2, 1, pixels, std::vector<std::uint8_t>{255, 7});
    // Fully opaque pictures store only 3 bytes a pixel. A single opacity below 255 adds a whole
    // plane, one byte for each pixel.
    EXPECT_EQ(opaque.size(), kRawPictureHeaderBytes + 2 * 3);
    EXPECT_EQ(seeThrough.size(), kRawPictureHeaderBytes + 2 * 4);

    const Decoded a = Decode(opaque);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.pixels, pixels);
    // The plane was not stored, so the decoder has to fill in 255 for each pixel itself.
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
    // The two samples must really be stored in different ways, because the damage below is placed
    // by byte position and means something else in each.
    ASSERT_FALSE(InRuns(good));
    // Four pixels of one colour and opacity: one run in each plane, a pixel after each byte.
    const std::vector<unsigned char> runs =
        EncodeRawPicture(4, 1, std::vector<std::uint32_t>(4, 7u), std::vector<std::uint8_t>(4, 9));
    ASSERT_TRUE(InRuns(runs));
    // The colour plane is one length byte and 3 colour bytes, the opacity plane one length byte
    // and one value. The run of four has length byte 130, which is why 129 falls a pixel short and
    // 131 goes one past the end.
    ASSERT_EQ(runs.size(), kRawPictureHeaderBytes + 4 + 2);
    ASSERT_TRUE(Decode(runs).ok);
    // The picture is taken by value, so each case damages its own copy and the good one stays
    // whole for the next.
    const auto withByte = [](std::vector<unsigned char> bad, std::size_t at, unsigned char value) {
        bad[at] = value;
        return bad;
    };
    // One past the limit, with data of the right length for that width, so only the size limit can
    // be the reason for refusing it.
    const int tooWide = CGapiSurface::kMaxDimension + 1;
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
    };
    // Clearing byte 4 or 8 makes the width or height 0, since the value 2 fits in that one byte.
    // Clearing the flags of the plain picture leaves 16 bytes where 12 are expected, so the length
    // must match exactly and not merely suffice.
    const Case cases[] = {
        {"header only", std::vector<unsigned char>(good.begin(), good.begin() + kRawPictureHeaderBytes)},
        {"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"one byte over", [&] { auto d = good; d.push_back(0); return d; }()},
        {"cut inside the header", std::vector<unsigned char>(good.begin(), good.begin() + 6)},
        {"no width", withByte(good, 4, 0)},
        {"no height", withByte(good, 8, 0)},
        {"unknown flag", withByte(good, 12, 0x04)},
        {"no opacity flag, opacity bytes still there", withByte(good, 12, 0)},
        {"a run past the end of its plane", withByte(runs, kRawPictureHeaderBytes, 131)},
        {"runs a pixel short of their plane", withByte(runs, kRawPictureHeaderBytes, 129)},
        {"pixels as they are past the end of their plane", withByte(runs, kRawPictureHeaderBytes, 4)},
        {"runs cut inside the last", std::vector<unsigned char>(runs.begin(), runs.end() - 1)},
        {"runs without the opacity plane", std::vector<unsigned char>(runs.begin(), runs.end() - 2)},
        {"a byte after the last run", [&] { auto d = runs; d.push_back(0); return d; }()},
        {"wider than a surface may be, of the right length for it",
         EncodeRawPicture(tooWide, 1, std::vector<std::uint32_t>(tooWide, 0u), {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded out;
        // The outputs are filled beforehand, so the checks show that a refusal clears them and
        // does not just leave them untouched.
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
