// Frames recorded as lists of what they draw: a list drawn again within a rectangle gives
// there the pixels of drawing it directly and changes nothing else, and two lists compared
// flag every tile where their pictures can differ.
#include "gfx/DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"
#include "tests/gfx/GfxFixtures.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The tile numbers written into the comparison cases below fit 16-pixel tiles, which give 4
// columns and 3 rows, numbered 0 to 11 row by row. Both divisions must come out even, or the
// pixels at the right and bottom edges would fall outside the tile map.
constexpr int kColumns = kWidth / DrawList::kTile;
constexpr int kRows = kHeight / DrawList::kTile;

// The pictures a frame draws from.
struct Pictures {
    CGapiSurface keyed = gfxtest::Numbered(20, 14);
    CGapiSurface plain = gfxtest::Numbered(9, 30);
    CGapiBitmapFont font = gfxtest::MakeFont({.widths = {3, 4, 2, 5}, .gaps = {0, 1, 2, 1}});
    // Each pixel of the numbered picture has its own colour, so this key leaves out the pixel at
    // 3,3 and no other. A keyed draw that ignores the key is therefore wrong by a single pixel,
    // which the pixel by pixel checks notice.
    Pictures() { keyed.SetColorKey(keyed.GetPixel(3, 3)); }
};

using Frame = std::function<void(CGapiSurface&, const Pictures&)>;

// Every kind of call, some of them partly off the target.
void MixedFrame(CGapiSurface& target, const Pictures& p)
{
    target.FillRect(nullptr, 0x203040, 0, nullptr);
    // The rectangles and effect records in this function are locals, gone when it returns, while a
    // recorded list is replayed later. A list must therefore hold their values and not the
    // pointers passed in.
    const Rect band{5, 3, 50, 20};
    target.FillRect(&band, 0x00A0FF, 0, nullptr);
    // The picture is 20 wide and starts at -6, so its first 6 columns are cut off and columns 6 to
    // 19 land at x 0 to 13.
    target.BltFast(-6, 10, &p.keyed, nullptr, GDBLTFAST_KEYSRC, nullptr);
    const Rect part{2, 4, 8, 25};
    // The part is 6 by 21 pixels: x 58 to 63 just reaches the right edge, while of the rows from
    // 30 to 50 the last three fall below the target.
    target.BltFast(58, 30, &p.plain, &part, 0, nullptr);
    GDBLTFASTFX tint;
    tint.colour = 0xFFFFFF;
    target.BltFast(30, 12, &p.keyed, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &tint);
    GDBLTFASTFX half;
    half.opacity = 128;
    // This 30-row picture starts at y 26, so only its first 22 rows fit above the bottom edge at
    // 48.
    target.BltFast(20, 26, &p.plain, nullptr, GDBLTFAST_OPACITY, &half);
    const GDFILLRECTFX veil{180};
    const Rect over{10, 8, 44, 40};
    // The half-opaque picture and this veil mix with what is already there, so a replay gives the
    // right pixels only if it keeps the order of the calls.
    target.FillRect(&over, 0x508200, GDFILLRECT_OPACITY, &veil);
    // The font has four glyphs, for 0x20 to 0x23, so 0x24 draws nothing. The rest is 4 + 2 + 5 + 4
    // wide with 3 columns of spacing, 18 in all, and centring on 32 starts it at x 23.
    target.DrawTextA(32, 33, "\x21\x22\x23\x24\x21", &p.font, GDDRAWTEXT_CENTER);
    // Only 0x23 has a glyph, 5 wide, so text ending at x 4 starts at -1 and loses its first
    // column.
    target.DrawTextA(4, 40, "\x24\x23", &p.font, GDDRAWTEXT_RIGHT);
}

CGapiSurface Drawn(const Frame& frame, const Pictures& p)
{
    // Starting from the numbered picture rather than a blank one makes pixels that a frame leaves
    // alone comparable too. The replay test starts its targets from the same picture.
    CGapiSurface target = gfxtest::Numbered(kWidth, kHeight);
    frame(target, p);
    return target;
}

DrawList Recorded(const Frame& frame, const Pictures& p)
{
    DrawList list;
    CGapiSurface target = gfxtest::Numbered(kWidth, kHeight);
    // From here the calls go into the list. The target is destroyed on return while the list is
    // handed back by value, so replaying must not need the surface it was recorded from.
    target.RecordInto(&list);
    frame(target, p);
    return list;
}

// Right and bottom are exclusive: {3, 5, 17, 9} holds x 3 to 16 and y 5 to 8, and a rectangle with
// equal left and right holds nothing.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(DrawListTest, ReplayWithinARectangleDrawsThereWhatDrawingDirectlyDoesAndNothingElse)
{
    const Pictures p;
    const CGapiSurface direct = Drawn(MixedFrame, p);
    const DrawList list = Recorded(MixedFrame, p);
    const CGapiSurface before = gfxtest::Numbered(kWidth, kHeight);
    // The cases are the whole target, a square on the tile grid, one off the grid, a strip at the
    // right edge, a band across the full width, a single column, and an empty rectangle, for which
    // the replay must leave every pixel as it was.
    const Rect cases[] = {
        {0, 0, kWidth, kHeight}, {16, 16, 32, 32}, {3, 5, 17, 9}, {kWidth - 5, 0, kWidth, kHeight},
        {0, 31, 64, 42},         {29, 0, 30, 48},  {10, 10, 10, 30},
    };
    for (const Rect& within : cases) {
        SCOPED_TRACE(std::to_string(within.left) + "," + std::to_string(within.top) + " to " +
                     std::to_string(within.right) + "," + std::to_string(within.bottom));
        CGapiSurface target = gfxtest::Numbered(kWidth, kHeight);
        list.Replay(target, within);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const ColorRef expected = Inside(within, x, y) ? direct.GetPixel(x, y) : before.GetPixel(x, y);
                // The count goes up for each wrong pixel, but only the first is reported by place,
                // so one fault does not print thousands of lines.
                if (target.GetPixel(x, y) != expected && wrong++ == 0) ADD_FAILURE() << "first at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DrawListTest, ARecordingSurfaceChecksItsCallsButDrawsNothing)
{
    const Pictures p;
    DrawList list;
    CGapiSurface target = gfxtest::Numbered(kWidth, kHeight);
    // The copy is taken before recording starts, as the reference for the check that no pixel
    // changed.
    const CGapiSurface before = target;
    target.RecordInto(&list);
    MixedFrame(target, p);
    // Bad arguments must give the same errors while recording as when drawing: here a missing
    // source picture, then an opacity fill without its effect record. Neither may enter the list.
    EXPECT_EQ(target.BltFast(0, 0, nullptr, nullptr, 0, nullptr), GDERR_INVALIDPARAMS);
    EXPECT_EQ(target.FillRect(nullptr, 0, GDFILLRECT_OPACITY, nullptr), GDERR_INVALIDPARAMS);
    // Wholly off the target: nothing to record.
    target.BltFast(kWidth, 0, &p.plain, nullptr, 0, nullptr);
    // The mixed frame makes three fills, four picture draws and two texts. A text counts as one
    // entry however many glyphs it has, and the two refused calls and the one off the target add
    // none.
    EXPECT_EQ(list.Size(), 9u);
    target.RecordInto(nullptr);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(target.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    }
}

// Two frames that differ as each case says: outside the flagged tiles their pictures are
// equal, and the tiles named are flagged.
TEST(DrawListTest, ComparedListsFlagEveryTileWhereThePicturesCanDiffer)
{
    // Tiles named in neither list may go either way, since flagging too much is allowed. The pixel
    // comparison at the end still catches a tile that should have been flagged.
    struct Case {
        std::string name;
        Frame before;
        Frame now;
        std::vector<int> flagged;    // tiles that must be flagged, row * kColumns + column
        std::vector<int> unflagged;  // and some that must not
    };
    const Rect a{2, 2, 12, 12};
    // The two overlap in x 8 to 11 and y 6 to 11, inside tile 0. This one also reaches x 19 and so
    // tile 1, which must stay unflagged when only the order of the two changes.
    const Rect b{8, 6, 20, 14};
    // Capturing by value copies the rectangle behind the reference, so the returned function does
    // not depend on the argument still being there.
    const auto fill = [](const Rect& r, ColorRef c) { return [=](CGapiSurface& t) { t.FillRect(&r, c, 0, nullptr); }; };
    const auto base = [](CGapiSurface& t, const Pictures& p) {
        t.FillRect(nullptr, 0x101010, 0, nullptr);
        t.BltFast(40, 20, &p.keyed, nullptr, GDBLTFAST_KEYSRC, nullptr);
    };
    const Case cases[] = {
        {"the same frame", MixedFrame, MixedFrame, {}, {0, 5, 11}},
        {"a picture moved",
         [&](CGapiSurface& t, const Pictures& p) { base(t, p); },
         [&](CGapiSurface& t, const Pictures& p) {
             // The picture covers x 40 to 59, so columns 2 and 3. It leaves rows 20 to 33 and
             // arrives at rows 4 to 17, and both the old and the new place must be flagged: tile
             // rows 0 to 2.
             t.FillRect(nullptr, 0x101010, 0, nullptr);
             t.BltFast(40, 4, &p.keyed, nullptr, GDBLTFAST_KEYSRC, nullptr);
         },
         {2, 3, 6, 7, 10, 11},
         {0, 1, 4, 8}},
        {"a fill added before the rest",
         [&](CGapiSurface& t, const Pictures& p) { base(t, p); },
         [&](CGapiSurface& t, const Pictures& p) {
             // The full fill that follows hides this one, so both pictures are equal, yet tile 0
             // must be flagged: lists are compared by their calls, not their pixels. The extra
             // first entry must not make the unchanged ones after it count as different.
             fill(a, 0x00FF00)(t);
             base(t, p);
         },
         {0},
         {1, 4, 6, 11}},
        {"two overlapping fills swapped",
         [&](CGapiSurface& t, const Pictures& p) {
             base(t, p);
             fill(a, 0xFF0000)(t);
             fill(b, 0x0000FF)(t);
         },
         [&](CGapiSurface& t, const Pictures& p) {
             base(t, p);
             fill(b, 0x0000FF)(t);
             fill(a, 0xFF0000)(t);
         },
         // Only where they overlap: the rest of each looks as it did.
         {0},
         {1, 2, 6, 11}},
        {"text changed", [&](CGapiSurface& t, const Pictures& p) { t.DrawTextA(20, 20, "\x21\x22", &p.font, GDDRAWTEXT_LEFT); },
         [&](CGapiSurface& t, const Pictures& p) { t.DrawTextA(20, 20, "\x21\x23", &p.font, GDDRAWTEXT_LEFT); },
         {5},
         {0, 4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pictures p;
        // The map starts at 0 and holds one byte per tile, row by row, the layout that the column
        // count passed to the comparison describes.
        std::vector<std::uint8_t> tiles(kColumns * kRows, 0);
        DrawList::MarkChanged(Recorded(c.before, p), Recorded(c.now, p), tiles, kColumns);
        for (int t : c.flagged) EXPECT_EQ(tiles[t], 1) << "tile " << t;
        for (int t : c.unflagged) EXPECT_EQ(tiles[t], 0) << "tile " << t;
        const CGapiSurface first = Drawn(c.before, p);
        const CGapiSurface second = Drawn(c.now, p);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Pixel 40,20 lies in column 2 of row 1, so tile 6. Flagged tiles are skipped
                // because their pixels may differ or be equal.
                if (tiles[(y / DrawList::kTile) * kColumns + x / DrawList::kTile] != 0) continue;
                ASSERT_EQ(first.GetPixel(x, y), second.GetPixel(x, y)) << "unflagged pixel " << x << "," << y;
            }
        }
    }
}

TEST(DrawListTest, APictureChangedUnderTheSamePointerCountsAsAnotherPicture)
{
    Pictures p;
    const Frame frame = [](CGapiSurface& t, const Pictures& pictures) {
        t.BltFast(0, 0, &pictures.plain, nullptr, GDBLTFAST_KEYSRC, nullptr);
    };
    // Recorded once, before any change. The list has to carry enough to recognise the picture as
    // it was then, because its pointer later leads to the changed one.
    const DrawList before = Recorded(frame, p);
    for (const auto& change : std::vector<std::function<void(CGapiSurface&)>>{
             [](CGapiSurface& s) { s.SetColorKey(s.GetPixel(0, 0)); },
             [](CGapiSurface& s) { s.SetPixel(1, 1, 0x123456); },
             [](CGapiSurface& s) { s = gfxtest::Numbered(9, 30); },
         }) {
        // The changes add up on the same surface. The last one brings back the size and pixels of
        // the first recording and must still count as another picture, so comparing contents alone
        // would not be enough.
        change(p.plain);
        std::vector<std::uint8_t> tiles(kColumns * kRows, 0);
        DrawList::MarkChanged(before, Recorded(frame, p), tiles, kColumns);
        EXPECT_EQ(tiles[0], 1);
    }
}

}  // namespace
