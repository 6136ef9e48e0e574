// What the display hands over of a frame: the tiles that differ from the picture shown,
// merged, and after every comparison a kept picture equal to the new one.
#include "gfx/FrameDamage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::PictureRect;

constexpr int kW = 240;
constexpr int kH = 320;
// Most expected rectangles are written in tiles, but the case of two tiles apart in a row fixes
// the size at 16: x 100 lies in the tile starting at 96.
constexpr int kT = FrameDamage::kTile;

// Each case edits a picture that was already compared once. Expected rectangles are x, y, width
// and height, and their order counts.
struct Case {
    std::string name;
    std::function<void(std::vector<std::uint32_t>&)> change;
    std::vector<PictureRect> expected;
};

// Flipping all colour bits is sure to change the pixel, whatever it held. Doing it twice to one
// pixel would restore it, so each case touches a pixel only once.
void Set(std::vector<std::uint32_t>& p, int x, int y) { p[static_cast<std::size_t>(y) * kW + x] ^= 0x00FFFFFFu; }

TEST(FrameDamageTest, GivesTheTilesThatDifferMerged)
{
    const Case cases[] = {
        {"nothing changed", [](auto&) {}, {}},
        {"the first pixel", [](auto& p) { Set(p, 0, 0); }, {{0, 0, kT, kT}}},
        {"the last pixel of a tile", [](auto& p) { Set(p, kT - 1, kT - 1); }, {{0, 0, kT, kT}}},
        {"the first pixel of the next tile", [](auto& p) { Set(p, kT, kT); }, {{kT, kT, kT, kT}}},
        {"the picture's last pixel", [](auto& p) { Set(p, kW - 1, kH - 1); }, {{kW - kT, kH - kT, kT, kT}}},
        {"two neighbours in a row are one", [](auto& p) { Set(p, kT - 1, 3); Set(p, kT, 3); }, {{0, 0, 2 * kT, kT}}},
        {"a column of tiles is one", [](auto& p) { for (int y = 0; y < 3 * kT; y += kT) Set(p, 40, y); },
         {{2 * kT, 0, kT, 3 * kT}}},
        {"apart in a row: two", [](auto& p) { Set(p, 0, 0); Set(p, 100, 0); }, {{0, 0, kT, kT}, {96, 0, kT, kT}}},
        {"a column whose span widens below starts another",
         [](auto& p) { Set(p, 0, 0); Set(p, 0, kT); Set(p, kT, kT); }, {{0, 0, kT, kT}, {0, kT, 2 * kT, kT}}},
        {"too many apart: their bounding box",
         [](auto& p) { for (int i = 0; i < 14; ++i) Set(p, (i % 7) * 2 * kT, (i / 7) * 4 * kT + 5); },
         {{0, 0, 13 * kT, 5 * kT}}},
    };
    // In the last case 14 single pixels lie in every other tile of tile rows 0 and 4. None can be
    // merged, and instead of 14 rectangles one box of 13 by 5 tiles comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDamage damage;
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(kW) * kH, 0x00123456u);
        // A new object has no earlier picture, so the first comparison gives one rectangle for the
        // whole. It is needed here so that the next one finds only the edit.
        ASSERT_EQ(damage.Compare(picture.data(), kW, kH, kW).size(), 1u);
        EXPECT_TRUE(damage.WasWhole());
        c.change(picture);
        EXPECT_EQ(damage.Compare(picture.data(), kW, kH, kW), c.expected);
        EXPECT_FALSE(damage.WasWhole());
        // Only some tiles were reported, yet the kept copy must match everywhere, or the next
        // comparison would report old changes again or miss new ones.
        EXPECT_EQ(damage.Kept(), picture) << "the kept picture is the one just compared";
        EXPECT_TRUE(damage.Compare(picture.data(), kW, kH, kW).empty()) << "the same picture again";
    }
}

TEST(FrameDamageTest, SizesThatAreNoMultipleOfTheTileEndAtTheEdge)
{
    // 21 x 19 with a pitch of 25: the last tiles are 5 x 3, and the pitch's spare pixels
    // never count.
    constexpr int w = 21, h = 19, pitch = 25;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(pitch) * h, 7u);
    FrameDamage damage;
    damage.Compare(picture.data(), w, h, pitch);
    // Pixel 20,18 lies in the tile starting at 16,16, of which 21 - 16 = 5 columns and 19 - 16 = 3
    // rows are inside the picture.
    picture[static_cast<std::size_t>(18) * pitch + 20] = 8u;  // the last pixel
    picture[static_cast<std::size_t>(2) * pitch + 23] = 9u;   // beyond the width
    EXPECT_EQ(damage.Compare(picture.data(), w, h, pitch), (std::vector<PictureRect>{{16, 16, 5, 3}}));
}

TEST(FrameDamageTest, AnotherSizeOrAForgottenPictureChangesWhole)
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kW) * kH, 1u);
    FrameDamage damage;
    damage.Compare(picture.data(), kW, kH, kW);
    damage.Forget();
    // The pixels are the same as before, but after forgetting there is nothing to compare with, so
    // the whole picture counts as changed.
    EXPECT_EQ(damage.Compare(picture.data(), kW, kH, kW), (std::vector<PictureRect>{{0, 0, kW, kH}}));
    EXPECT_TRUE(damage.WasWhole());
    // Only the width changes while the pitch stays, so rows are still 240 pixels apart in memory
    // and the rectangle has the new width.
    EXPECT_EQ(damage.Compare(picture.data(), kW / 2, kH, kW), (std::vector<PictureRect>{{0, 0, kW / 2, kH}}));
    EXPECT_TRUE(damage.Compare(nullptr, kW, kH, kW).empty());
}

}  // namespace
