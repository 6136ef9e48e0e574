// One move: the swap that stands or slides back, the clearing with its points, the fall
// and refill with its random order, and the chains that follow.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace {

class MoveTest : public BoardFixture {};

struct ClearCase {
    const char* name;
    const char* board;
    int a;
    int b;
    std::vector<std::uint32_t> clears;  // the AddClear calls
    std::uint32_t points;               // what the score counter makes of them
    const char* after;                  // the board after TrySwap
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class SwapClearTest : public BoardFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SwapClearTest, ClearsThePatternsOfTheSwapOnceWithItsPoints)
{
    const ClearCase& c = GetParam();
    SetBoard(board, c.board);
    ASSERT_FALSE(HoldsPattern(board));
    const bool accepted = driver.TrySwap(board.CellByIndex(c.a), board.CellByIndex(c.b));
    EXPECT_EQ(accepted, !c.clears.empty());
    EXPECT_EQ(driver.startMoves, 1);
    EXPECT_EQ(driver.clears, c.clears);
    EXPECT_EQ(MovePoints(driver.clears), c.points);
    std::string expected;
    {
        Board reference;
        SetBoard(reference, c.after);
        expected = BoardText(reference);
    }
    EXPECT_EQ(BoardText(board), expected);
    EXPECT_TRUE(board.MovingShapes().empty());
    EXPECT_TRUE(board.Explosions().empty());
    for (int i = 0; i < 64; ++i) {
        const Cell* cell = board.CellByIndex(i);
        if (cell->m_shape) {
            EXPECT_EQ(cell->m_shape->X(), cell->m_rect.left);
            EXPECT_EQ(cell->m_shape->Y(), cell->m_rect.top);
        }
    }
}

const ClearCase kClearCases[] = {
    {"ThreeBars", "BBTB", 2, 3, {3}, 10, "...T"},
    {"FourBars", "BBTB\n..B", 2, 10, {4}, 30, "....\n..T"},
    {"FiveBars", "BBTBB\n..B", 2, 10, {5}, 50, ".....\n..T"},
    {"CrossOfArmTwo", "\n.X...X\n..X.TX\n...X\n..X.X\n.X...X", Index(2, 4), Index(2, 5), {9}, 130, "\n\n.....T"},
    // Both moved shapes complete a pattern: 3 + 3 distinct cells in one clearing.
    {"BarsAndTrianglesTogether", "BBTB\n...TT", 2, 3, {6}, 70, ""},
    // A square block and a line of bars, both completed by the swap: 4 + 3.
    {"SquareAndBarLine", "SS\nSBSBB", Index(1, 1), Index(1, 2), {7}, 90, ""},
    // Two shapes of one kind exchange nothing.
    {"SameKindSlidesBack", "BB.B", 0, 1, {}, 0, "BB.B"},
    {"NothingFormsSlidesBack", "BBTA", 2, 3, {}, 0, "BBTA"},
};

INSTANTIATE_TEST_SUITE_P(Points, SwapClearTest, ::testing::ValuesIn(kClearCases),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST_F(MoveTest, RejectedSwapSlidesThereAndBackWithTheSwapBackSound)
{
    SetBoard(board, kFiller);
    Shape* bar = board.CellByIndex(0)->m_shape.get();
    Shape* triangle = board.CellByIndex(1)->m_shape.get();
    std::vector<std::int32_t> barX;
    driver.onFrame = [&] { barX.push_back(bar->X()); };
    const std::uint32_t start = headless->TickCount();

    EXPECT_FALSE(driver.TrySwap(board.CellByIndex(0), board.CellByIndex(1)));

    EXPECT_EQ(board.CellByIndex(0)->m_shape.get(), bar);
    EXPECT_EQ(board.CellByIndex(1)->m_shape.get(), triangle);
    EXPECT_EQ(bar->X(), 16);
    EXPECT_EQ(triangle->X(), 42);
    EXPECT_EQ(driver.events, (std::vector<std::string>{"start", "click", "swap back"}));
    EXPECT_EQ(driver.sounds[0].time, start);  // the click as the slide starts
    // Two slides of 22 steps and the one frame of a clearing that found nothing.
    ASSERT_EQ(barX.size(), 45u);
    EXPECT_EQ(barX.front(), 16);
    EXPECT_TRUE(std::is_sorted(barX.begin(), barX.begin() + 22));
    EXPECT_EQ(barX[21], 42);
    EXPECT_EQ(barX[22], 42);
    EXPECT_TRUE(std::is_sorted(barX.begin() + 23, barX.end(), std::greater<>()));
    EXPECT_EQ(barX.back(), 16);
    EXPECT_EQ(driver.Count(BoardSound::Landing), 0) << "a slide is not a fall";
    driver.onFrame = nullptr;

    // On a full board a rejected swap leaves nothing to fall.
    driver.events.clear();
    const std::size_t frames = driver.frameTimes.size();
    driver.DropAndRefill();
    EXPECT_TRUE(driver.events.empty());
    EXPECT_EQ(driver.frameTimes.size(), frames + 1);  // the clearing's single frame
    EXPECT_EQ(BoardText(board), kFiller);
}

TEST_F(MoveTest, AcceptedSwapEventsInOrder)
{
    SetBoard(board, "BBTB");
    EXPECT_TRUE(driver.TrySwap(board.CellByIndex(2), board.CellByIndex(3)));
    EXPECT_EQ(driver.events, (std::vector<std::string>{"start", "click", "clear 3", "explosion"}));
}

TEST_F(MoveTest, MissingOrSameCellIsNoSwap)
{
    SetBoard(board, "BBTB");
    EXPECT_FALSE(driver.TrySwap(board.CellByIndex(2), nullptr));
    EXPECT_FALSE(driver.TrySwap(nullptr, board.CellByIndex(2)));
    EXPECT_FALSE(driver.TrySwap(board.CellByIndex(2), board.CellByIndex(2)));
    EXPECT_EQ(driver.startMoves, 3);
    EXPECT_TRUE(driver.sounds.empty());
    EXPECT_TRUE(driver.frameTimes.empty());
    EXPECT_EQ(BoardText(board).substr(0, 9), "BBTB....\n");
}

TEST_F(MoveTest, ClearPatternsWithoutAnimationIsSilentAndUnscored)
{
    SetBoard(board, "BBB\nS.SS\nSSSS\nX");
    // Three bars and the square block from (1, 2).
    EXPECT_EQ(board.ClearPatterns(false), 7u);
    EXPECT_EQ(BoardText(board).substr(0, 36), "........\nS.......\nSS......\nX.......\n");
    EXPECT_TRUE(driver.events.empty());
    EXPECT_TRUE(driver.frameTimes.empty());
    EXPECT_TRUE(board.Explosions().empty());
    EXPECT_EQ(board.ClearPatterns(false), 0u);
}

TEST_F(MoveTest, ExplosionsAreCentredOnTheClearedCells)
{
    SetBoard(board, "\n\n.TTT\n.T");
    std::vector<Point> centres;
    driver.onFrame = [&] {
        if (centres.empty()) {
            for (const auto& e : board.Explosions()) centres.push_back({e->m_centreX, e->m_centreY});
        }
    };
    // Triangles (2,1) (3,1) (2,2) form a corner; the line of three is none.
    EXPECT_EQ(driver.ClearPatterns(), 3u);
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_EQ(centres[0].x, 16 + 26 + 13);
    EXPECT_EQ(centres[0].y, 28 + 52 + 13);
    EXPECT_EQ(centres[1].x, 16 + 52 + 13);
    EXPECT_EQ(centres[2].y, 28 + 78 + 13);
}

// ---------------------------------------------------------------------------------------
// Fall and refill

TEST_F(MoveTest, ColumnWithEmptyRowsTwoAndFive)
{
    SetBoard(board, kFiller);
    board.CellByIndex(Index(2, 3))->m_shape.reset();
    board.CellByIndex(Index(5, 3))->m_shape.reset();
    Shape* before[8];
    for (int r = 0; r < 8; ++r) before[r] = At(board, r, 3)->m_shape.get();
    // The first shape drawn lands lowest (row 1), the second above it.
    board.Random().Seed(SeedForKinds({Bar, Arrow}));

    driver.DropAndRefill();

    EXPECT_EQ(At(board, 2, 3)->m_shape.get(), before[0]);
    EXPECT_EQ(At(board, 3, 3)->m_shape.get(), before[1]);
    EXPECT_EQ(At(board, 4, 3)->m_shape.get(), before[3]);
    EXPECT_EQ(At(board, 5, 3)->m_shape.get(), before[4]);
    EXPECT_EQ(At(board, 6, 3)->m_shape.get(), before[6]);
    EXPECT_EQ(At(board, 7, 3)->m_shape.get(), before[7]);
    EXPECT_EQ(At(board, 1, 3)->m_shape->Kind(), Bar);
    EXPECT_EQ(At(board, 0, 3)->m_shape->Kind(), Arrow);
    EXPECT_EQ(BoardText(board),
              "BTBABTBT\n"
              "SASBSASA\n"
              "TBTTTBTB\n"
              "ASAAASAS\n"
              "BTBSBTBT\n"
              "SASTSASA\n"
              "TBTBTBTB\n"
              "ASASASAS\n");
    EXPECT_TRUE(driver.clears.empty());
    // The shapes that fall one row land first, those that fall two rows later: one landing
    // sound for each of the two steps.
    ASSERT_EQ(driver.Count(BoardSound::Landing), 2);
    EXPECT_LT(driver.sounds[0].time, driver.sounds[1].time);
    for (int i = 0; i < 64; ++i) {
        const Cell* cell = board.CellByIndex(i);
        EXPECT_EQ(cell->m_shape->X(), cell->m_rect.left);
        EXPECT_EQ(cell->m_shape->Y(), cell->m_rect.top);
    }
}

TEST_F(MoveTest, RefillDrawsColumnByColumnFromTheLowestNewShape)
{
    SetBoard(board, kFiller);
    for (int r : {0, 1, 2}) At(board, r, 1)->m_shape.reset();
    for (int r : {3, 6}) At(board, r, 4)->m_shape.reset();
    At(board, 7, 6)->m_shape.reset();
    const unsigned seed = 4711;
    const std::vector<int> draws = DrawsAfter(seed, 6);
    board.Random().Seed(seed);

    struct Record {
        int from;
        int to;
        double y;
    };
    std::vector<Record> records;
    std::string landed;
    driver.onFrame = [&] {
        if (records.empty()) {
            for (const auto& m : board.MovingShapes()) {
                records.push_back({m->from != nullptr ? m->from->m_index : -1, m->to->m_index, m->y});
            }
        } else if (landed.empty() && board.MovingShapes().empty()) {
            landed = BoardText(board);
        }
    };
    driver.DropAndRefill();

    // The records in the order the animation walks them.
    std::vector<Record> expected = {
        // column 1: three new shapes, k = 2 and 3 first, k = 1 last
        {-1, Index(1, 1), 28 - 2 * 26.0}, {-1, Index(0, 1), 28 - 3 * 26.0}, {-1, Index(2, 1), 28 - 26.0},
        // column 4: two new shapes, then the old ones above each gap
        {-1, Index(0, 4), 28 - 2 * 26.0}, {-1, Index(1, 4), 28 - 26.0},
        {Index(0, 4), Index(2, 4), 28}, {Index(1, 4), Index(3, 4), 28 + 26}, {Index(2, 4), Index(4, 4), 28 + 52},
        {Index(4, 4), Index(5, 4), 28 + 104}, {Index(5, 4), Index(6, 4), 28 + 130},
        // column 6: one new shape, then every old one
        {-1, Index(0, 6), 28 - 26.0},
    };
    for (int r = 0; r < 7; ++r) expected.push_back({Index(r, 6), Index(r + 1, 6), 28.0 + 26 * r});
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].from, expected[i].from) << i;
        EXPECT_EQ(records[i].to, expected[i].to) << i;
        EXPECT_EQ(records[i].y, expected[i].y) << i;
    }

    // Draws: column 1 rows 2, 1, 0; column 4 rows 1, 0; column 6 row 0.
    const auto kind = [&](int n) { return KindLetter(kKindOfDraw[draws[static_cast<std::size_t>(n)]]); };
    std::string expectedText =
        "B?BT?T?T\n"
        "S?SA?ABA\n"
        "T?TBBBSB\n"
        "ASASSSTS\n"
        "BTBTTTAT\n"
        "SASABABA\n"
        "TBTBSBSB\n"
        "ASASASTS\n";
    expectedText[1] = kind(2);
    expectedText[9 + 1] = kind(1);
    expectedText[18 + 1] = kind(0);
    expectedText[9 + 4] = kind(3);
    expectedText[4] = kind(4);
    expectedText[6] = kind(5);
    EXPECT_EQ(landed, expectedText);
}

TEST_F(MoveTest, FallTimesFollowGravity)
{
    struct Case {
        const char* name;
        int emptyRows;  // column 0 empty from the top
        std::uint32_t minMs;
        std::uint32_t maxMs;
    };
    // From rest, n cells take about 360 ms times the square root of n.
    for (const Case& c : {Case{"one cell", 1, 340, 400}, Case{"eight cells", 8, 990, 1060}}) {
        SetBoard(board, kFiller);
        for (int r = 0; r < c.emptyRows; ++r) At(board, 7 - r, 0)->m_shape.reset();
        driver.sounds.clear();
        const std::uint32_t start = headless->TickCount();
        driver.DropAndRefill();
        // Whatever the new shapes form afterwards, the fall itself lands in one step.
        ASSERT_FALSE(driver.sounds.empty()) << c.name;
        EXPECT_EQ(driver.sounds[0].sound, BoardSound::Landing) << c.name;
        EXPECT_TRUE(driver.sounds.size() == 1 || driver.sounds[1].sound == BoardSound::Explosion) << c.name;
        const std::uint32_t took = driver.sounds[0].time - start;
        EXPECT_GE(took, c.minMs) << c.name;
        EXPECT_LE(took, c.maxMs) << c.name;
    }
}

TEST_F(MoveTest, CascadeOfThreeScoresTwentyACell)
{
    // The swap clears three bars in row 7; columns 0 to 2 fall one row, which puts arrows
    // on both left diagonals of the arrow at (5, 3): a V of three that the chain clears.
    // The new shapes are crosses, and with no other crosses about they form nothing.
    SetBoard(board,
             "BTSTBTBT\n"
             "SASASASA\n"
             "TBTBTBTB\n"
             "ASASASAS\n"
             "BTBTBTBT\n"
             "SAAASASA\n"
             "TBTBTBTB\n"
             "BBSBASAS\n");
    ASSERT_FALSE(HoldsPattern(board));
    board.Random().Seed(SeedForKinds(std::vector<ShapeKind>(6, Cross)));
    ASSERT_TRUE(driver.TrySwap(At(board, 7, 2), At(board, 7, 3)));
    driver.DropAndRefill();
    EXPECT_EQ(driver.clears, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_EQ(MovePoints(driver.clears), 10u + 60u);
    EXPECT_EQ(driver.startMoves, 1);
    EXPECT_FALSE(HoldsPattern(board));
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_EQ(BoardText(board),
              "XXXXBTBT\n"
              "BTXTSASA\n"
              "SAXATBTB\n"
              "TBSBASAS\n"
              "ASSSBTBT\n"
              "BTTTSASA\n"
              "SABBTBTB\n"
              "TBTSASAS\n");
}

// The filler board with bars in cells 56, 57 and 59 and a square in 58: swapping 58 with
// 59 makes a line of three bars in the bottom row.
void SetBarsAroundASquare(Board& board)
{
    SetBoard(board, kFiller);
    At(board, 7, 0)->m_shape = MakeShape('B');
    At(board, 7, 1)->m_shape = MakeShape('B');
    At(board, 7, 3)->m_shape = MakeShape('B');
    At(board, 7, 2)->m_shape = MakeShape('S');
    board.LayoutCells();
}

TEST_F(MoveTest, BonusInsideTheScoringReplacesTheBoard)
{
    // The window's BONUS sequence runs as the clearing is reported, before its explosions
    // begin: it deletes them and prepares a whole new board; the swap's own handling then
    // finds nothing to do.
    SetBarsAroundASquare(board);
    std::size_t explosionsSeen = 0;
    driver.onClear = [&](std::uint32_t) {
        explosionsSeen = board.Explosions().size();
        board.ClearExplosions();
        board.Clear();
        board.FillEmptyCells();
        while (board.ClearPatterns(false) != 0) board.FillEmptyCells();
        board.LayoutCells();
    };
    ASSERT_FALSE(HoldsPattern(board));
    EXPECT_TRUE(driver.TrySwap(At(board, 7, 2), At(board, 7, 3)));
    driver.DropAndRefill();
    EXPECT_EQ(explosionsSeen, 3u);
    EXPECT_EQ(driver.clears.size(), 1u);
    EXPECT_FALSE(HoldsPattern(board));
    EXPECT_TRUE(board.Explosions().empty());
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(board.CellByIndex(i)->m_shape) << i;
    EXPECT_EQ(driver.Count(BoardSound::Landing), 0) << "nothing fell";
    EXPECT_EQ(driver.Count(BoardSound::Explosion), 0) << "the explosions went before they began";
}

}  // namespace
