// Checks the committed pictures and sounds as the game embeds them: every id is there,
// decodes, has its size, and keeps its colour key clean; the font's glyph map and the
// sounds' formats and lengths hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "res/EmbeddedResources.h"

namespace {

// Keys as the decoder gives pixels: 0x00RRGGBB. (The emblem's teal is COLORREF 0x808000.)
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kTeal = 0x008080;

enum class Look {
    Plain,     // fills its rectangle; the key is only there for the blit
    Opaque,    // drawn without a key: must not hold the key colour at all
    Surround,  // transparent surroundings; its shape may have openings (letters, bursts, frames)
    Solid,     // transparent surroundings around a shape without openings
};

// One row of the table below. Type and id find the resource and also make the name of its test, so
// no two rows may share both.
struct PictureSpec {
    const char* type;
    unsigned id;
    int width;
    int height;
    std::uint32_t key;
    Look look;
};

// GoogleTest finds this by its name and the argument's namespace, and prints a failing row as "PNG
// 244" instead of as raw bytes.
void PrintTo(const PictureSpec& p, std::ostream* os) { *os << p.type << " " << p.id; }

// Each row runs both picture tests. Width and height are compared exactly; the key has no effect
// on the result of a Plain row.
const PictureSpec kPictures[] = {
    // The window's own pictures.
    {"PNG", 244, 240, 28, kMagenta, Look::Plain},
    {"PNG", 242, 16, 208, kMagenta, Look::Plain},
    {"PNG", 243, 16, 208, kMagenta, Look::Plain},
    {"PNG", 241, 240, 59, kMagenta, Look::Plain},
    {"PNG", 266, 38, 48, kMagenta, Look::Surround},
    {"PNG", 270, 37, 28, kMagenta, Look::Surround},
    {"PNG", 267, 57, 28, kMagenta, Look::Surround},
    {"PNG", 265, 38, 28, kMagenta, Look::Surround},
    {"PNG", 268, 38, 48, kMagenta, Look::Surround},
    {"PNG", 264, 38, 28, kMagenta, Look::Surround},
    {"PNG", 269, 37, 28, kMagenta, Look::Surround},
    {"PNG", 188, 173, 103, kMagenta, Look::Surround},
    {"PNG", 191, 161, 22, kWhite, Look::Surround},
    {"PNG", 287, 198, 16, kWhite, Look::Surround},
    // Shapes, explosion frames, markers, time bar, font.
    {"PNG", 177, 26, 26, kBlack, Look::Solid},
    {"PNG", 183, 26, 26, kBlack, Look::Solid},
    {"PNG", 181, 26, 26, kBlack, Look::Solid},
    {"PNG", 167, 26, 26, kBlack, Look::Solid},
    {"PNG", 180, 26, 26, kBlack, Look::Solid},
    {"PNG", 219, 64, 64, kBlack, Look::Surround},
    {"PNG", 216, 64, 64, kBlack, Look::Surround},
    {"PNG", 217, 64, 64, kBlack, Look::Surround},
    {"PNG", 218, 64, 64, kBlack, Look::Surround},
    {"PNG", 223, 64, 64, kBlack, Look::Surround},
    {"PNG", 220, 64, 64, kBlack, Look::Surround},
    {"PNG", 221, 64, 64, kBlack, Look::Surround},
    {"PNG", 222, 64, 64, kBlack, Look::Surround},
    {"PNG", 213, 64, 64, kBlack, Look::Surround},
    {"PNG", 214, 64, 64, kBlack, Look::Surround},
    {"PNG", 215, 64, 64, kBlack, Look::Surround},
    {"PNG", 179, 26, 26, kWhite, Look::Solid},
    {"PNG", 295, 10, 10, kWhite, Look::Solid},
    {"PNG", 240, 156, 9, kBlack, Look::Surround},
    {"PNG", 256, 997, 20, kBlack, Look::Surround},
    // Buttons, tabs and panels.
    {"PNG", 232, 126, 25, kMagenta, Look::Solid},
    {"PNG", 239, 126, 25, kMagenta, Look::Solid},
    {"PNG", 231, 73, 21, kMagenta, Look::Solid},
    {"PNG", 230, 73, 21, kMagenta, Look::Solid},
    {"PNG", 238, 73, 21, kMagenta, Look::Solid},
    {"PNG", 233, 73, 21, kMagenta, Look::Solid},
    {"PNG", 234, 73, 21, kMagenta, Look::Solid},
    {"PNG", 235, 73, 21, kMagenta, Look::Solid},
    {"PNG", 236, 73, 21, kMagenta, Look::Solid},
    {"PNG", 237, 73, 21, kMagenta, Look::Solid},
    {"PNG", 290, 19, 16, kMagenta, Look::Solid},
    {"PNG", 292, 19, 16, kMagenta, Look::Solid},
    {"PNG", 291, 19, 16, kMagenta, Look::Solid},
    {"PNG", 289, 19, 16, kMagenta, Look::Solid},
    {"PNG", 246, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 247, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 248, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 249, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 250, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 251, 55, 26, kMagenta, Look::Opaque},
    {"PNG", 279, 55, 25, kMagenta, Look::Solid},
    {"PNG", 278, 55, 25, kMagenta, Look::Solid},
    {"PNG", 281, 25, 65, kMagenta, Look::Solid},
    {"PNG", 280, 25, 65, kMagenta, Look::Solid},
    {"PNG", 228, 55, 25, kMagenta, Look::Plain},
    {"PNG", 254, 55, 25, kMagenta, Look::Plain},
    {"PNG", 224, 75, 25, kMagenta, Look::Plain},
    {"PNG", 255, 55, 25, kMagenta, Look::Plain},
    {"PNG", 229, 152, 228, kMagenta, Look::Solid},
    {"PNG", 245, 75, 135, kMagenta, Look::Solid},
    {"PNG", 253, 75, 135, kMagenta, Look::Solid},
    {"PNG", 252, 155, 216, kMagenta, Look::Solid},
    // About panel.
    {"PNG", 277, 230, 16, kMagenta, Look::Plain},
    {"PNG", 275, 7, 149, kMagenta, Look::Plain},
    {"PNG", 276, 7, 149, kMagenta, Look::Plain},
    {"PNG", 274, 230, 26, kMagenta, Look::Solid},
    {"PNG", 283, 32, 32, kTeal, Look::Surround},
    {"PNG", 273, 104, 8, kBlack, Look::Surround},
    {"PNG", 272, 164, 11, kBlack, Look::Surround},
    {"PNG", 271, 146, 11, kBlack, Look::Surround},
    // High score screen.
    {"PNG", 260, 230, 40, kMagenta, Look::Solid},
    {"PNG", 258, 7, 232, kMagenta, Look::Plain},
    {"PNG", 259, 7, 232, kMagenta, Look::Plain},
    {"PNG", 257, 230, 26, kMagenta, Look::Solid},
    {"PNG", 263, 9, 14, kBlack, Look::Surround},
    {"PNG", 262, 11, 14, kBlack, Look::Surround},
    {"PNG", 261, 11, 14, kBlack, Look::Surround},
    // The name entry dialog's picture and the window icon.
    {"BITMAP", 197, 210, 169, kMagenta, Look::Plain},
    {"ICON", 128, 256, 256, kMagenta, Look::Plain},
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The cast widens y before the multiplication. Coordinates are not checked here, so callers
    // must stay within the picture.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The resources are a member, so they are in place before a test body starts and stay until it has
// ended.
class EmbeddedResourcesTest : public ::testing::Test {
protected:
    platform::ScopedResources m_resources{EmbeddedResources()};
};

// Joins the shared fixture with a table row as parameter; TestWithParam would bring a second Test
// base of its own.
class PictureTest : public EmbeddedResourcesTest, public ::testing::WithParamInterface<PictureSpec> {
protected:
    // False means either that the resource is missing or that its bytes do not decode. Static,
    // because it needs nothing from the fixture but the resources being in place.
    static bool Decode(const PictureSpec& entry, Decoded& out)
    {
        auto bytes = platform::FindResource(entry.type, entry.id);
        return !bytes.empty() && DecodePng(bytes, out.width, out.height, out.pixels);
    }
};

// RGB distance between two 0x00RRGGBB colours.
double Distance(std::uint32_t a, std::uint32_t b)
{
    double d = 0;
    // Shifts of 0, 8 and 16 take blue, green and red in turn; the top byte plays no part. From
    // 0x101010 to black this adds 256 three times, and the root of 768 is about 27.7.
    for (int shift = 0; shift <= 16; shift += 8) {
        double c = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
        d += c * c;
    }
    return std::sqrt(d);
}

// Key pixels that cannot be reached from the picture's border through key pixels: holes
// in a shape that should have none.
int EnclosedKeyPixels(const Decoded& img, std::uint32_t key)
{
    // One flag per pixel, set for key pixels that the border can reach.
    std::vector<bool> seen(img.pixels.size(), false);
    std::queue<std::pair<int, int>> todo;
    // Flags a pixel when it is queued, not when it is taken out, so no pixel enters the queue
    // twice. The range check must come first, because the neighbours of border pixels lie outside
    // the picture.
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::size_t k = static_cast<std::size_t>(y) * img.width + x;
        if (seen[k] || img.pixels[k] != key) return;
        seen[k] = true;
        todo.push({x, y});
    };
    // The flood starts from the key pixels on all four sides. Corners are offered twice, and the
    // second offer is dropped as already seen.
    for (int x = 0; x < img.width; ++x) {
        visit(x, 0);
        visit(x, img.height - 1);
    }
    for (int y = 0; y < img.height; ++y) {
        visit(0, y);
        visit(img.width - 1, y);
    }
    // Spreads in four directions, not diagonally: a key area that touches the outside at a corner
    // alone still counts as enclosed.
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    // Key pixels left without a flag were out of the flood's reach. The count is of pixels, not of
    // holes.
    int enclosed = 0;
    for (std::size_t k = 0; k < img.pixels.size(); ++k)
        if (img.pixels[k] == key && !seen[k]) ++enclosed;
    return enclosed;
}

TEST_P(PictureTest, IsEmbeddedWithItsSize)
{
    const PictureSpec& entry = GetParam();
    Decoded img;
    ASSERT_TRUE(Decode(entry, img)) << "missing or undecodable";
    EXPECT_EQ(img.width, entry.width);
    EXPECT_EQ(img.height, entry.height);
}

// The picture's Look decides how much is asked of it: Plain nothing, Opaque no key pixel at all,
// Surround a mix of key and visible pixels with clean edges, and Solid the same with no holes.
TEST_P(PictureTest, KeepsItsColourKeyClean)
{
    const PictureSpec& entry = GetParam();
    Decoded img;
    ASSERT_TRUE(Decode(entry, img));
    std::size_t keyed = 0;
    // An exact match, so a colour one step away from the key counts as visible here and is left to
    // the halo check.
    for (std::uint32_t p : img.pixels) keyed += p == entry.key ? 1 : 0;
    switch (entry.look) {
    case Look::Plain: break;
    case Look::Opaque: EXPECT_EQ(keyed, 0u) << "a picture drawn without a key holds the key colour"; break;
    case Look::Solid:
        EXPECT_EQ(EnclosedKeyPixels(img, entry.key), 0) << "key-coloured holes inside the shape";
        [[fallthrough]];
    case Look::Surround: {
        // These two limits belong together: with no key pixel the picture would show as a full
        // rectangle, and with nothing but key pixels it would not show at all.
        EXPECT_GT(keyed, 0u) << "no transparent surroundings";
        EXPECT_LT(keyed, img.pixels.size()) << "nothing visible";
        // Edges are drawn against the picture's own dark colours: a visible pixel next to
        // the key that is nearly the key colour shows as a halo on screen.
        int halo = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                std::uint32_t p = img.At(x, y);
                if (p == entry.key) continue;
                // Each range test stands before its At call, which does no checking of its own. A
                // pixel on the picture's border is compared with just the neighbours it has; the
                // border itself does not count as key.
                bool edge = (x > 0 && img.At(x - 1, y) == entry.key) || (x + 1 < img.width && img.At(x + 1, y) == entry.key) ||
                            (y > 0 && img.At(x, y - 1) == entry.key) || (y + 1 < img.height && img.At(x, y + 1) == entry.key);
                // With a black key, 0x0D0D0D is about 22.5 away and counts as halo, while 0x0E0E0E
                // at about 24.2 does not. Such dark colours are allowed anywhere but beside the
                // key.
                if (edge && Distance(p, entry.key) < 24.0) ++halo;
            }
        }
        EXPECT_EQ(halo, 0) << "edge pixels that nearly match the key";
        break;
    }
    }
}

// Gives names such as PNG_244. GoogleTest needs them unique and made of letters, digits and
// underscores, hence no space between type and id.
INSTANTIATE_TEST_SUITE_P(Table, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureSpec>& info) {
                             return std::string(info.param.type) + "_" + std::to_string(info.param.id);
                         });

// Insert reports false for a pair already in the set. The type is part of the pair, so a PNG and a
// WAVE may share a number. It is held as a std::string, which compares the text and not an
// address.
TEST_F(EmbeddedResourcesTest, EveryResourceIdIsUniqueWithinItsType)
{
    std::set<std::pair<std::string, unsigned>> seen;
    for (const platform::ResourceEntry& e : EmbeddedResources())
        EXPECT_TRUE(seen.insert({e.type, e.id}).second) << e.type << " " << e.id << " is embedded twice";
}

TEST_F(EmbeddedResourcesTest, NameEntryPictureHasAPaletteOf256ColoursAtMost)
{
    auto png = platform::FindResource("BITMAP", 197);
    // A PNG starts with 8 signature bytes and a 25-byte IHDR chunk, 33 in all, so a longer file is
    // sure to hold bytes 24 and 25. Eight bits a pixel index is what limits the palette to 256
    // colours.
    ASSERT_GT(png.size(), 33u);
    // IHDR: bit depth at byte 24, colour type at byte 25 (3 is indexed colour).
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 3);
}

TEST_F(EmbeddedResourcesTest, FontMapsTheGlyphsOfCodePage437From0x20To0xA5)
{
    CGapiSurface font;
    ASSERT_EQ(font.CreateSurface(platform::FindResource("PNG", 256)), 0u);
    std::vector<CGapiBitmapFont::Glyph> glyphs = CGapiBitmapFont::FindGlyphs(font);
    // 0xA5 - 0x20 + 1 = 134 glyphs, one per code in order. An ASSERT, because front(), back() and
    // the digit lookup below index into this list.
    ASSERT_EQ(glyphs.size(), 134u);
    EXPECT_EQ(glyphs.front().x, 0);
    // The last glyph ends exactly at the picture's width, which the picture table gives as 997.
    EXPECT_EQ(glyphs.back().x + glyphs.back().width, 997);
    EXPECT_EQ(glyphs[0].width, 3) << "the space";
    // The gap runs from the column after one glyph to the first of the next. Touching glyphs give
    // 0 and overlapping ones a negative number, and both fail.
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
        int gap = glyphs[k].x - (glyphs[k - 1].x + glyphs[k - 1].width);
        EXPECT_TRUE(gap == 1 || gap == 2) << "gap before glyph " << k << " is " << gap;
    }
    // Drawn pixels lie only in glyph columns, and every glyph but the space has some.
    std::vector<int> owner(997, -1);
    // Records for each column the glyph it belongs to; gap columns keep -1.
    for (std::size_t k = 0; k < glyphs.size(); ++k)
        for (int x = glyphs[k].x; x < glyphs[k].x + glyphs[k].width; ++x) owner[x] = static_cast<int>(k);
    std::vector<int> ink(glyphs.size(), 0);
    // Row 0 is left out here and in the digit loop below, so just the rows from 1 down count as
    // drawn. The mask drops the top byte, leaving the colour alone to decide.
    for (int y = 1; y < font.GetHeight(); ++y)
        for (int x = 0; x < font.GetWidth(); ++x)
            if ((font.GetPixel(x, y) & 0xFFFFFF) != 0) {
                // An ASSERT, since a gap column's -1 must not be used as an index into ink on the
                // next line.
                ASSERT_GE(owner[x], 0) << "ink in a gap column at x " << x;
                ++ink[owner[x]];
            }
    EXPECT_EQ(ink[0], 0) << "the space draws nothing";
    for (std::size_t k = 1; k < glyphs.size(); ++k) EXPECT_GT(ink[k], 0) << "glyph " << k << " is blank";
    // Digits are what the status bar shows: each needs enough ink and height to read.
    for (unsigned char c = '0'; c <= '9'; ++c) {
        // The index is the character code less 0x20: '0' is 0x30 and so glyph 16, '9' is glyph 25.
        const CGapiBitmapFont::Glyph& g = glyphs[c - 0x20];
        // Starting from opposite ends makes a digit without ink fail: in a font 20 rows high its
        // height would come out as 0 - 20 + 1 = -19.
        int top = font.GetHeight(), bottom = 0;
        for (int y = 1; y < font.GetHeight(); ++y)
            for (int x = g.x; x < g.x + g.width; ++x)
                if ((font.GetPixel(x, y) & 0xFFFFFF) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Both rows count, hence the + 1: ink from row 4 to row 12 is 9 rows high and just passes.
        EXPECT_GE(bottom - top + 1, 9) << "digit " << c << " is too short";
        EXPECT_GE(g.width, 4) << "digit " << c << " is too narrow";
    }
}

// One sound and its expected length, which the test holds to within 10 milliseconds.
struct SoundSpec {
    unsigned id;
    double seconds;
};

const SoundSpec kSounds[] = {{209, 0.18}, {208, 1.25}, {207, 2.9}, {199, 0.08}, {206, 1.2}, {210, 0.23}};

// Joins the bytes lowest first, whatever the byte order or alignment rules of the machine: 44 AC
// 00 00 gives 44100. The top byte is widened to unsigned before its shift, because 0x80 or more
// shifted by 24 does not fit a signed int.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Filled by ParseWave. The samples are cut as 16-bit values whatever bits says, so they mean
// something only once the test has found bits to be 16.
struct Wave {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks for "fmt " and "data".
bool ParseWave(std::span<const unsigned char> b, Wave& w)
{
    // The length is tested first, so that neither comparison reads past a short or empty input.
    // The size field in bytes 4 to 7 is not looked at.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false, haveData = false;
    std::size_t at = 12;
    // Goes on while a whole 8-byte chunk header is left; fewer bytes at the end are ignored.
    while (at + 8 <= b.size()) {
        std::uint32_t size = Le32(b.data() + at + 4);
        const unsigned char* body = b.data() + at + 8;
        // A chunk that claims more than what remains fails the whole file. The subtraction cannot
        // wrap, because the loop condition has just shown that at + 8 fits.
        if (size > b.size() - at - 8) return false;
        // Sixteen bytes reach to the end of the bits field at offset 14. A shorter "fmt " chunk is
        // passed over, and the file then fails for want of a format.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            w.format = Le16(body);
            w.channels = Le16(body + 2);
            w.rate = Le32(body + 4);
            w.bits = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // An odd last byte is dropped, since it makes no whole sample.
            w.samples.resize(size / 2);
            for (std::size_t k = 0; k < w.samples.size(); ++k) w.samples[k] = static_cast<std::int16_t>(Le16(body + 2 * k));
            haveData = true;
        }
        // Chunks start at even offsets, so one with an odd size is followed by a pad byte: size 5
        // moves on by 8 + 5 + 1 = 14. If that pad is absent at the end of the file, the loop
        // condition simply ends the walk.
        at += 8 + size + (size & 1);
    }
    // Chunks with other names are skipped, and the two needed ones may come in either order.
    return haveFormat && haveData;
}

class SoundTest : public EmbeddedResourcesTest, public ::testing::WithParamInterface<SoundSpec> {};

TEST_P(SoundTest, IsMonoPcmOfItsLengthWithoutClippingOrClicks)
{
    const SoundSpec& entry = GetParam();
    Wave w;
    // A missing resource shows up here as well: an empty span is shorter than the 12 header bytes.
    ASSERT_TRUE(ParseWave(platform::FindResource("WAVE", entry.id), w)) << "missing or not a WAVE file";
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    // This and the next ASSERT protect the division and the front() and back() calls below.
    ASSERT_GT(w.rate, 0u);
    ASSERT_FALSE(w.samples.empty());
    // Samples divided by rate is the length in seconds only for a single channel, which is checked
    // above.
    double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_NEAR(seconds, entry.seconds, 0.010);
    int peak = 0;
    // Taken as int because -32768 has no positive 16-bit counterpart; it becomes 32768 and fails
    // the clipping limit.
    for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32700) << "clipped";
    EXPECT_GT(peak, 3000) << "next to silent";
    // Faded in and out: the first and last samples are near silence.
    EXPECT_LT(std::abs(static_cast<int>(w.samples.front())), 500);
    EXPECT_LT(std::abs(static_cast<int>(w.samples.back())), 500);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundSpec>& info) { return "WAVE_" + std::to_string(info.param.id); });

}  // namespace
