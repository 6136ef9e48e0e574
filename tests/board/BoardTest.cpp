// The board itself: cells and their links, colours, layout, the hit test, the random
// kinds, and emptying the board.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "BoardTestSupport.h"

namespace {

// Tests on this fixture share its board, already laid out in the game's rectangle, and its driver,
// which plays moves to their end. The tests of random filling further down build a Board of their
// own and seed it themselves.
class BoardTest : public BoardFixture {};

TEST_F(BoardTest, EveryLinkPointsAtTheNeighbourOrIsNullAtTheEdge)
{
    // A link is named by a pointer to member, so one loop can compare all eight against the row
    // and column step each should take.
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
            // Row and column are checked separately because the index alone would wrap: right of
            // cell 7 is row 0, column 8, which would come out as index 8, the first cell of the
            // next row.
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
        // A cell is the lighter grey when row plus column is even. Cell 8 is row 1, column 0, so
        // the sum is odd and it is the darker one.
        EXPECT_EQ(board.CellByIndex(i)->m_colour, (i / 8 + i % 8) % 2 == 0 ? 0x00808080u : 0x00404040u);
    }
}

TEST_F(BoardTest, TheGameRectangleGives26PixelCells)
{
    for (int i = 0; i < 64; ++i) {
        const Rect& r = board.CellByIndex(i)->m_rect;
        // Cell 9 is row 1, column 1 and spans 42 to 68 across and 54 to 80 down. The right edge of
        // a cell is the left edge of its neighbour, a shared line that the hit test gives to
        // neither.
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
    // The division drops the remainder: 215 gives 216 / 8 = 27, 207 gives 208 / 8 = 26, and 6
    // gives 7 / 8 = 0, cells without any size.
    for (const Case& c : {Case{208, 26}, Case{215, 27}, Case{207, 26}, Case{6, 0}}) {
        board.SetRect({0, 0, c.extent, c.extent});
        EXPECT_EQ(board.CellByIndex(1)->m_rect.left, c.cell) << c.extent;
        EXPECT_EQ(board.CellByIndex(8)->m_rect.top, c.cell) << c.extent;
        // The cells may end one pixel beyond the rectangle: with an extent of 215, eight cells of
        // 27 reach 216.
        EXPECT_EQ(board.CellByIndex(63)->m_rect.right, 8 * c.cell) << c.extent;
    }
}

TEST_F(BoardTest, LayoutPutsEveryShapeOnItsCell)
{
    SetBoard(board, kFiller);
    // Moves the shapes far off first, so that their places afterwards can only come from
    // LayoutCells.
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
    // Cell 0 spans 16 to 42 and 28 to 54, so 17, 29 and 41, 53 are its outermost hits, while a
    // point on an edge belongs to no cell. The extreme values check that far-off points are turned
    // away without overflow giving a false hit.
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
    // The width here is too large for a signed 32-bit number. Which cell is found is left open;
    // the test asks that a cell which is returned really contains the point.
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
// Random shapes

TEST(NewRandomShape, EachDrawOfNextMod18GivesTheKindOfTheTable)
{
    Board board;
    std::vector<bool> seen(18, false);
    for (unsigned seed : {1u, 2u, 77u, 4096u}) {
        const std::vector<int> draws = DrawsAfter(seed, 500);
        // Same seed as for the list of draws, so the two sequences run side by side. This holds as
        // long as each new shape takes exactly one number; a second one would shift every
        // comparison after it.
        board.Random().Seed(seed);
        for (int draw : draws) {
            EXPECT_EQ(board.NewRandomShape()->Kind(), kKindOfDraw[draw]) << "Next() % 18 = " << draw;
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
    board.Random().Seed(12345);
    constexpr int kDraws = 180'000;
    std::array<int, 5> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[board.NewRandomShape()->Kind()];
    // Shares out of 18. With 180,000 draws a share of 1 is 10,000 shapes, so the tolerance of 0.05
    // allows each kind to be off by 500.
    const double expected[5] = {4, 4, 3, 3, 4};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(counts[k] * 18.0 / kDraws, expected[k], 0.05) << "kind " << k;
    }
}

TEST(NewRandomShape, OnTheHeadlessBackendTheBoardSeedsTheGeneratorWithTheTickCount)
{
    platform::headless::ScopedHeadless headless;
    // The time has to be set before the board is built, because the board takes its seed on
    // construction.
    headless->SetTime(4242);
    Board board;
    EXPECT_EQ(board.Random().Next(), GameRandom(4242).Next());
}

TEST(FillEmptyCells, FillsOnlyEmptyCellsInIndexOrder)
{
    Board board;
    // A row that ends early leaves its remaining cells empty. The X is row 2, column 7, index 23,
    // so 61 cells are left to fill.
    SetBoard(board, "B.T\n.\n.......X");
    Shape* kept = board.CellByIndex(0)->m_shape.get();
    const std::vector<int> draws = DrawsAfter(99, 64);
    board.Random().Seed(99);
    board.FillEmptyCells();
    EXPECT_EQ(board.CellByIndex(0)->m_shape.get(), kept);
    EXPECT_EQ(board.CellByIndex(2)->m_shape->Kind(), Triangle);
    EXPECT_EQ(board.CellByIndex(23)->m_shape->Kind(), Cross);
    std::size_t next = 0;
    for (int i = 0; i < 64; ++i) {
        // A filled cell uses up no draw, so next moves on only for cells that were empty.
        if (i == 0 || i == 2 || i == 23) continue;
        EXPECT_EQ(board.CellByIndex(i)->m_shape->Kind(), kKindOfDraw[draws[next++]]) << i;
    }
}

TEST(FillWithoutPatterns, LeavesAFullBoardWithoutAPatternOnManySeeds)
{
    Board board;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Without this, each seed after the first would begin with a full board and have nothing
        // left to fill.
        board.Clear();
        board.Random().Seed(seed);
        board.FillWithoutPatterns();
        for (int i = 0; i < 64; ++i) ASSERT_TRUE(board.CellByIndex(i)->m_shape) << "seed " << seed << " cell " << i;
        ASSERT_FALSE(HoldsPattern(board)) << "seed " << seed;
    }
}

// ---------------------------------------------------------------------------------------
// Emptying

// (The frame that shows the emptied board is the game flow's.)
TEST_F(BoardTest, ClearEmptiesEveryCellAndReportsNothing)
{
    SetBoard(board, kFiller);
    board.Clear();
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
    EXPECT_TRUE(board.Events().empty());
    EXPECT_FALSE(board.IsMoving());
}

TEST_F(BoardTest, ClearInTheMiddleOfAFallTakesTheTravellingShapesToo)
{
    SetBoard(board, kFiller);
    // A hole at row 7, column 4 makes the shapes above it fall, which puts some in motion for the
    // clear to catch.
    board.CellByIndex(60)->m_shape.reset();
    bool cleared = false;
    driver.onFrame = [&] {
        // Clears once, at the first frame with a shape under way, so later frames show what the
        // move does with the emptied board.
        if (!cleared && !board.MovingShapes().empty()) {
            cleared = true;
            board.Clear();
        }
    };
    driver.DropAndRefill();
    // Without a shape in motion the clear would never have run, and the checks below would prove
    // nothing about a fall.
    EXPECT_TRUE(cleared);
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
}

}  // namespace
