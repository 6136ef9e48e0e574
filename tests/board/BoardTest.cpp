// The board itself: cells and their links, colours, layout, the hit test, drawing, the
// random kinds, and emptying the board.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "BoardTestSupport.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"

namespace {

class BoardTest : public BoardFixture {};

TEST_F(BoardTest, EveryLinkPointsAtTheNeighbourOrIsNullAtTheEdge)
{
    struct Link {
        Cell* Cell::*member;
        int dr;
        int dc;
    };
    const Link links[] = {{&Cell::m_up, -1, 0},        {&Cell::m_upRight, -1, 1}, {&Cell::m_upLeft, -1, -1},
                          {&Cell::m_right, 0, 1},      {&Cell::m_left, 0, -1},    {&Cell::m_down, 1, 0},
                          {&Cell::m_downRight, 1, 1},  {&Cell::m_downLeft, 1, -1}};
    std::map<int, int> cellsByLinkCount;
    for (int i = 0; i < 64; ++i) {
        Cell* cell = board.CellByIndex(i);
        EXPECT_EQ(cell->m_index, i);
        int count = 0;
        for (const Link& link : links) {
            const int r = i / 8 + link.dr;
            const int c = i % 8 + link.dc;
            Cell* expected = (r < 0 || r > 7 || c < 0 || c > 7) ? nullptr : board.CellByIndex(r * 8 + c);
            EXPECT_EQ(cell->*link.member, expected) << "cell " << i;
            count += expected != nullptr ? 1 : 0;
        }
        ++cellsByLinkCount[count];
    }
    // Four corners with three links, 24 edge cells with five, 36 inner cells with eight.
    EXPECT_EQ(cellsByLinkCount, (std::map<int, int>{{3, 4}, {5, 24}, {8, 36}}));
}

TEST_F(BoardTest, CellColoursAlternateFromMiddleGreyAtTheTopLeft)
{
    EXPECT_EQ(board.CellByIndex(0)->m_colour, 0x00808080u);
    EXPECT_EQ(board.CellByIndex(1)->m_colour, 0x00404040u);
    EXPECT_EQ(board.CellByIndex(8)->m_colour, 0x00404040u);
    EXPECT_EQ(board.CellByIndex(9)->m_colour, 0x00808080u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(board.CellByIndex(i)->m_colour, (i / 8 + i % 8) % 2 == 0 ? 0x00808080u : 0x00404040u);
    }
}

TEST_F(BoardTest, TheGameRectangleGives26PixelCells)
{
    for (int i = 0; i < 64; ++i) {
        const Rect& r = board.CellByIndex(i)->m_rect;
        EXPECT_EQ(r.left, 16 + 26 * (i % 8));
        EXPECT_EQ(r.top, 28 + 26 * (i / 8));
        EXPECT_EQ(r.right, 42 + 26 * (i % 8));
        EXPECT_EQ(r.bottom, 54 + 26 * (i / 8));
    }
}

TEST_F(BoardTest, CellSizeIsWidthPlusOneOverEight)
{
    struct Case {
        std::int32_t extent;
        std::int32_t cell;
    };
    for (const Case& c : {Case{208, 26}, Case{215, 27}, Case{207, 26}, Case{6, 0}}) {
        board.SetRect({0, 0, c.extent, c.extent});
        EXPECT_EQ(board.CellByIndex(1)->m_rect.left, c.cell) << c.extent;
        EXPECT_EQ(board.CellByIndex(8)->m_rect.top, c.cell) << c.extent;
        EXPECT_EQ(board.CellByIndex(63)->m_rect.right, 8 * c.cell) << c.extent;
    }
}

TEST_F(BoardTest, LayoutPutsEveryShapeOnItsCell)
{
    SetBoard(board, kFiller);
    for (int i = 0; i < 64; ++i) board.CellByIndex(i)->m_shape->SetPosition(-500, 9000);
    board.LayoutCells();
    for (int i = 0; i < 64; ++i) {
        const Cell* cell = board.CellByIndex(i);
        EXPECT_EQ(cell->m_shape->X(), cell->m_rect.left);
        EXPECT_EQ(cell->m_shape->Y(), cell->m_rect.top);
    }
}

TEST_F(BoardTest, CellAtFindsTheCellStrictlyInsideThatHoldsAShape)
{
    SetBoard(board, kFiller);
    board.CellByIndex(9)->m_shape.reset();
    struct Case {
        std::int32_t x;
        std::int32_t y;
        int expected;  // -1: null
    };
    const Case cases[] = {
        {17, 29, 0},        {41, 53, 0},         {43, 29, 1},   {223, 235, 63}, {29, 41, 0},
        {16, 29, -1},       {42, 40, -1},        {30, 54, -1},  {30, 28, -1},   {224, 235, -1},
        {223, 236, -1},     {55, 67, -1} /* empty cell 9 */,    {0, 0, -1},     {-5, 40, -1},
        {INT32_MIN, INT32_MIN, -1}, {INT32_MAX, INT32_MAX, -1}, {INT32_MIN, 40, -1}, {40, INT32_MAX, -1},
        {INT32_MAX, INT32_MIN, -1}, {1 << 30, 40, -1},          {-(1 << 30), -(1 << 30), -1},
    };
    for (const Case& c : cases) {
        const Cell* cell = board.CellAt(c.x, c.y);
        EXPECT_EQ(cell != nullptr ? cell->m_index : -1, c.expected) << c.x << ", " << c.y;
    }
    // Every cell's interior, and a grid line between two cells.
    for (int i = 0; i < 64; ++i) {
        if (i == 9) continue;
        const Rect& r = board.CellByIndex(i)->m_rect;
        EXPECT_EQ(board.CellAt(r.left + 13, r.top + 13), board.CellByIndex(i));
        EXPECT_EQ(board.CellAt(r.left, r.top + 13), nullptr);
    }
}

TEST_F(BoardTest, CellAtOnABoardLaidOutOverTheWholeIntegerRangeNeverFaults)
{
    SetBoard(board, kFiller);
    board.SetRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    for (std::int32_t x : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX}) {
        for (std::int32_t y : {INT32_MIN, -1, 0, INT32_MAX}) {
            const Cell* cell = board.CellAt(x, y);
            if (cell != nullptr) {
                EXPECT_TRUE(cell->Contains(x, y));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

constexpr ColorRef kOrange = 0x000080FF;
constexpr ColorRef kYellow = 0x0000FFFF;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBackground = 0x00123456;

// Distinct colours for the shape kinds.
constexpr ColorRef kKindColour[5] = {0x000000C0, 0x00C00000, 0x0000C0C0, 0x00C000C0, 0x0000C000};

// Shape pictures of plain colour (with a black, see-through top-left pixel) and marker
// pictures from PNG resources, for the drawing tests; the real pictures come back after.
class DrawTest : public BoardFixture {
protected:
    DrawTest()
    {
        m_savedShapes = g_shapeImages;
        for (std::size_t k = 0; k < 5; ++k) {
            CGapiSurface picture;
            picture.CreateSurface(26, 26);
            picture.FillRect(nullptr, kKindColour[k], 0, nullptr);
            picture.SetPixel(0, 0, 0);
            picture.SetColorKey(0);
            g_shapeImages[k] = picture;
        }

        CGapiSurface bracket;
        bracket.CreateSurface(26, 26);
        bracket.FillRect(nullptr, kWhite, 0, nullptr);
        const Rect corner{0, 0, 3, 3};
        bracket.FillRect(&corner, kOrange, 0, nullptr);
        CGapiSurface target;
        target.CreateSurface(10, 10);
        target.FillRect(nullptr, kYellow, 0, nullptr);
        target.SetPixel(9, 9, kWhite);
        EncodePng(bracket, m_bracketPng);
        EncodePng(target, m_targetPng);
        m_resources = {{{"PNG", 179, m_bracketPng.data(), m_bracketPng.size()},
                        {"PNG", 295, m_targetPng.data(), m_targetPng.size()}}};
        m_scoped = std::make_unique<platform::ScopedResources>(m_resources);
        board.LoadMarkerImages();
        host.backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
    }
    ~DrawTest() override { g_shapeImages = m_savedShapes; }

    ColorRef Pixel(int x, int y) const { return host.backBuffer.GetPixel(x, y); }
    ColorRef CellPixel(int index, int dx, int dy) const
    {
        const Rect& r = board.CellByIndex(index)->m_rect;
        return Pixel(r.left + dx, r.top + dy);
    }

private:
    std::vector<CGapiSurface> m_savedShapes;
    std::vector<unsigned char> m_bracketPng;
    std::vector<unsigned char> m_targetPng;
    std::array<platform::ResourceEntry, 2> m_resources{};
    std::unique_ptr<platform::ScopedResources> m_scoped;
};

TEST_F(DrawTest, CellsShapesAndHintHighlights)
{
    SetBoard(board, "BT\n.A");
    board.Draw(nullptr, board.CellByIndex(1), nullptr);
    // Squares in their colours, empty ones too.
    EXPECT_EQ(CellPixel(9, 5, 5), kKindColour[Arrow]);
    EXPECT_EQ(CellPixel(8, 5, 5), 0x00404040u);
    EXPECT_EQ(CellPixel(2, 5, 5), 0x00808080u);
    EXPECT_EQ(CellPixel(63, 25, 25), 0x00808080u);
    // The see-through pixel of a shape shows its square.
    EXPECT_EQ(CellPixel(0, 0, 0), 0x00808080u);
    EXPECT_EQ(CellPixel(0, 5, 5), kKindColour[Bar]);
    // The hint cell is drawn in the highlighted form: tinted with white.
    CGapiSurface expected;
    expected.CreateSurface(26, 26);
    GDBLTFASTFX fx;
    fx.colour = kWhite;
    expected.BltFast(0, 0, &g_shapeImages[Triangle], nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &fx);
    EXPECT_NE(expected.GetPixel(5, 5), kKindColour[Triangle]);
    EXPECT_EQ(CellPixel(1, 5, 5), expected.GetPixel(5, 5));
    // Nothing outside the board.
    EXPECT_EQ(Pixel(15, 100), kBackground);
    EXPECT_EQ(Pixel(224, 100), kBackground);
    EXPECT_EQ(Pixel(100, 27), kBackground);
    EXPECT_EQ(Pixel(100, 236), kBackground);
}

TEST_F(DrawTest, SelectedCellGetsTheBracketOnly)
{
    SetBoard(board, kFiller);
    board.Draw(board.CellByIndex(10), nullptr, nullptr);
    EXPECT_EQ(CellPixel(10, 1, 1), kOrange);
    EXPECT_EQ(CellPixel(10, 5, 5), kKindColour[Square]);  // white is see-through
    for (int i = 0; i < 64; ++i) {
        if (i != 10) {
            EXPECT_NE(CellPixel(i, 1, 1), kOrange);
        }
    }
}

TEST_F(DrawTest, SwapMarkersDuringTheFirstSlideOnly)
{
    SetBoard(board, "BBTB");
    struct Seen {
        bool swapping;
        ColorRef origin;
        ColorRef target;
        ColorRef withSelection;
    };
    std::vector<Seen> seen;
    host.onFrame = [&] {
        if (board.MovingShapes().empty()) return;
        board.Draw(nullptr, nullptr, nullptr);
        Seen s{board.IsSwapping(), CellPixel(2, 1, 1), CellPixel(3, 2, 2), 0};
        // With a selected cell the swap markers are not drawn, even while swapping.
        host.backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
        board.Draw(board.CellByIndex(20), nullptr, nullptr);
        s.withSelection = CellPixel(3, 2, 2);
        seen.push_back(s);
    };
    EXPECT_TRUE(board.TrySwap(board.CellByIndex(2), board.CellByIndex(3)));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().swapping);
    EXPECT_EQ(seen.front().origin, kOrange);
    EXPECT_EQ(seen.front().target, kYellow);
    EXPECT_NE(seen.front().withSelection, kYellow);
}

TEST_F(DrawTest, RejectedSwapSlidesBackWithoutMarkers)
{
    SetBoard(board, "BBTA");
    std::vector<bool> swapping;
    std::vector<ColorRef> origin;
    host.onFrame = [&] {
        if (board.MovingShapes().empty()) return;
        board.Draw(nullptr, nullptr, nullptr);
        swapping.push_back(board.IsSwapping());
        origin.push_back(CellPixel(2, 1, 1));
    };
    EXPECT_FALSE(board.TrySwap(board.CellByIndex(2), board.CellByIndex(3)));
    // 22 steps a slide; the last one draws the shapes landed.
    ASSERT_EQ(swapping.size(), 42u);
    for (std::size_t i = 0; i < swapping.size(); ++i) {
        EXPECT_EQ(swapping[i], i < 21) << i;
        EXPECT_EQ(origin[i] == kOrange, i < 21) << i;
    }
    EXPECT_FALSE(board.IsSwapping());
}

TEST_F(DrawTest, PauseBarsCoverTheirRectanglesExactly)
{
    SetBoard(board, kFiller);
    board.SetPaused(true);
    EXPECT_TRUE(board.IsPaused());
    board.Draw(nullptr, nullptr, nullptr);
    for (int left : {42, 146}) {
        const int right = left + 52;  // exclusive
        EXPECT_EQ(Pixel(left, 54), 0u);
        EXPECT_EQ(Pixel(right - 1, 209), 0u);
        EXPECT_EQ(Pixel(left + 20, 130), 0u);
        EXPECT_NE(Pixel(left - 1, 130), 0u);
        EXPECT_NE(Pixel(right, 130), 0u);
        EXPECT_NE(Pixel(left, 53), 0u);
        EXPECT_NE(Pixel(left, 210), 0u);
    }
    board.SetPaused(false);
    board.Draw(nullptr, nullptr, nullptr);
    EXPECT_NE(Pixel(50, 100), 0u);
}

TEST_F(DrawTest, ShapeAtOrAboveTheTopEdgeIsNotDrawn)
{
    BarShape bar;
    for (std::int32_t y : {-30, -1, 0, 1}) {
        host.backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
        bar.SetPosition(50, y);
        bar.Draw(host.backBuffer, false);
        EXPECT_EQ(Pixel(60, y + 10 >= 0 ? y + 10 : 0) == kKindColour[Bar], y >= 1) << y;
        EXPECT_EQ(Pixel(60, 0), kBackground);
    }
}

TEST_F(DrawTest, NoHostDrawsNothingAnywhere)
{
    SetBoard(board, kFiller);
    board.SetHost(nullptr);
    board.Draw(board.CellByIndex(0), nullptr, nullptr);
    board.DrawExplosions();
    EXPECT_EQ(Pixel(30, 40), kBackground);
}

// ---------------------------------------------------------------------------------------
// Random shapes

TEST(NewRandomShape, EachDrawOfRandMod18GivesTheKindOfTheTable)
{
    Board board;
    std::vector<bool> seen(18, false);
    for (unsigned seed : {1u, 2u, 77u, 4096u}) {
        const std::vector<int> draws = DrawsAfter(seed, 500);
        std::srand(seed);
        for (int draw : draws) {
            EXPECT_EQ(board.NewRandomShape()->Kind(), kKindOfDraw[draw]) << "rand() % 18 = " << draw;
            seen[static_cast<std::size_t>(draw)] = true;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 18);
    // The crosses, which the table places out of the kinds' order.
    EXPECT_EQ(kKindOfDraw[4], Cross);
    EXPECT_EQ(kKindOfDraw[16], Cross);
    EXPECT_EQ(kKindOfDraw[17], Cross);
}

TEST(NewRandomShape, KindsComeOutFourFourThreeThreeFour)
{
    Board board;
    std::srand(12345);
    constexpr int kDraws = 180'000;
    std::array<int, 5> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[board.NewRandomShape()->Kind()];
    const double expected[5] = {4, 4, 3, 3, 4};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(counts[k] * 18.0 / kDraws, expected[k], 0.05) << "kind " << k;
    }
}

TEST(NewRandomShape, OnTheHeadlessBackendTheBoardSeedsTheGeneratorWithTheTickCount)
{
    platform::headless::ScopedHeadless headless;
    headless->SetTime(4242);
    Board board;
    const int afterBoard = std::rand();
    std::srand(4242);
    EXPECT_EQ(afterBoard, std::rand());
}

TEST(FillEmptyCells, FillsOnlyEmptyCellsInIndexOrder)
{
    Board board;
    SetBoard(board, "B.T\n.\n.......X");
    Shape* kept = board.CellByIndex(0)->m_shape.get();
    const std::vector<int> draws = DrawsAfter(99, 64);
    std::srand(99);
    board.FillEmptyCells();
    EXPECT_EQ(board.CellByIndex(0)->m_shape.get(), kept);
    EXPECT_EQ(board.CellByIndex(2)->m_shape->Kind(), Triangle);
    EXPECT_EQ(board.CellByIndex(23)->m_shape->Kind(), Cross);
    std::size_t next = 0;
    for (int i = 0; i < 64; ++i) {
        if (i == 0 || i == 2 || i == 23) continue;
        EXPECT_EQ(board.CellByIndex(i)->m_shape->Kind(), kKindOfDraw[draws[next++]]) << i;
    }
}

TEST(FillWithoutPatterns, LeavesAFullBoardWithoutAPatternOnManySeeds)
{
    Board board;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        board.Clear();
        std::srand(seed);
        board.FillWithoutPatterns();
        for (int i = 0; i < 64; ++i) ASSERT_TRUE(board.CellByIndex(i)->m_shape) << "seed " << seed << " cell " << i;
        ASSERT_FALSE(HoldsPattern(board)) << "seed " << seed;
    }
}

// ---------------------------------------------------------------------------------------
// Emptying

TEST_F(BoardTest, ClearEmptiesEveryCellAndDrawsOneFrame)
{
    SetBoard(board, kFiller);
    board.Clear();
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
    EXPECT_EQ(host.frameTimes.size(), 1u);
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(BoardTest, ClearInTheMiddleOfAFallTakesTheTravellingShapesToo)
{
    SetBoard(board, kFiller);
    board.CellByIndex(60)->m_shape.reset();
    bool cleared = false;
    host.onFrame = [&] {
        if (!cleared && !board.MovingShapes().empty()) {
            cleared = true;
            board.Clear();
        }
    };
    board.DropAndRefill();
    EXPECT_TRUE(cleared);
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
}

}  // namespace
