// Each kind's own pattern test, on the worked examples and their edge cases: which cells a
// tested shape appends, and in which order.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "BoardTestSupport.h"
#include "board/PatternMasks.h"

namespace {

// Zero-based board position. Row 0 is the first line of a case's text, so in "T\nTT" the lower
// right T is {1, 1}.
struct RC {
    int row;
    int column;
};

// One tested cell on one board. Several cases share a board text and differ in the tested cell,
// because a pattern may be reported from one of its cells and not from the others.
struct PatternCase {
    const char* name;
    const char* board;
    RC tested;
    // Compared as a list, so repeats count too: ArrowXSatisfiesAllFour names its centre four
    // times, once after each orientation. Empty means that the test must append nothing.
    std::vector<RC> expected;  // in the order appended
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PatternCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class PatternTest : public ::testing::TestWithParam<PatternCase> {
protected:
    Board board;
};

TEST_P(PatternTest, AppendsExactlyTheCellsInOrder)
{
    const PatternCase& c = GetParam();
    SetBoard(board, c.board);
    Cell* cell = At(board, c.tested.row, c.tested.column);
    // ASSERT and not EXPECT, because the call below goes through this pointer; an entry whose
    // tested position is empty ends here instead of dereferencing null.
    ASSERT_TRUE(cell->m_shape) << "the tested cell must hold a shape";
    std::vector<Cell*> found;
    cell->m_shape->FindPattern(cell, found);
    std::vector<int> expected;
    for (const RC& rc : c.expected) expected.push_back(Index(rc.row, rc.column));
    EXPECT_EQ(Indexes(found), expected);
}

// Rows are written top first; '.' is empty, which stops a pattern like any other kind.
const PatternCase kCases[] = {
    // Worked examples.
    {"BarPlusSign", ".B\nBBBT\n.B", {1, 1}, {{1, 2}, {1, 0}, {0, 1}, {2, 1}, {1, 1}}},
    {"TriangleCornerFromTop", "T\nTT", {0, 0}, {{0, 0}, {1, 0}, {1, 1}}},
    {"TriangleCornerFromBottomLeft", "T\nTT", {1, 0}, {}},
    {"TriangleCornerFromBottomRight", "T\nTT", {1, 1}, {}},
    {"SquareBlock", "SS\nSS", {0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {"SquareBlockOnlyFromTopLeft", "SS\nSS", {0, 1}, {}},
    {"CrossExample", "X.X\n.X\nX.X\n...X", {1, 1}, {{1, 1}, {0, 2}, {0, 0}, {2, 2}, {2, 0}}},
    {"ArrowExample", "..A\n.A.A\nA...A", {0, 2}, {{1, 3}, {1, 1}, {2, 4}, {2, 0}, {0, 2}}},

    // Bars.
    {"TwoBarsNoLine", "BB", {0, 0}, {}},
    {"ThreeBarsFromEnd", "BBB", {0, 0}, {{0, 1}, {0, 2}, {0, 0}}},
    {"ThreeBarsFromMiddle", "BBB", {0, 1}, {{0, 2}, {0, 0}, {0, 1}}},
    {"ThreeBarsDown", "B\nB\nB", {0, 0}, {{1, 0}, {2, 0}, {0, 0}}},
    {"EightBarsFromLeftEnd", "\n\n\nBBBBBBBB", {3, 0}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 0}}},
    {"EightBarsFromInside", "\n\n\nBBBBBBBB", {3, 3}, {{3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 2}, {3, 1}, {3, 0}, {3, 3}}},
    {"EightBarsFromRightEnd", "\n\n\nBBBBBBBB", {3, 7}, {{3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {3, 7}}},
    {"EightBarsColumn", "B\nB\nB\nB\nB\nB\nB\nB", {7, 0}, {{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {7, 0}}},
    {"CornerOfAnL", "BBB\nB\nB", {0, 0}, {{0, 1}, {0, 2}, {1, 0}, {2, 0}, {0, 0}}},
    {"EndOfAnLArmTakesOnlyItsLine", "BBB\nB\nB", {0, 2}, {{0, 1}, {0, 0}, {0, 2}}},
    {"EmptyCellBreaksALine", "BB.BB", {0, 1}, {}},
    {"EmptyCellBreaksALineOtherSide", "BB.BB", {0, 3}, {}},
    {"OtherKindBreaksAColumn", "B\nB\nT\nB", {1, 0}, {}},
    {"TwoPlusOneAcrossTheGapIsNoLine", "B.BB", {0, 2}, {}},
    {"RowAtRightEdgeDoesNotWrap", "......BB\nB", {0, 7}, {}},

    // Triangles: any three of a block, never a straight three.
    {"ThreeTrianglesInARow", "TTT", {0, 1}, {}},
    {"ThreeTrianglesInAColumn", "T\nT\nT", {1, 0}, {}},
    {"TriangleTestUp", "TT\nT", {1, 0}, {{1, 0}, {0, 0}, {0, 1}}},
    {"TriangleTestDownLeft", ".T\nTT", {0, 1}, {{0, 1}, {1, 1}, {1, 0}}},
    {"TriangleTestUpLeft", "TT\n.T", {1, 1}, {{1, 1}, {0, 1}, {0, 0}}},
    {"FourTrianglesFromTopLeft", "TT\nTT", {0, 0}, {{0, 0}, {1, 0}, {1, 1}}},
    {"FourTrianglesFromTopRight", "TT\nTT", {0, 1}, {{0, 1}, {1, 1}, {1, 0}}},
    {"FourTrianglesFromBottomLeft", "TT\nTT", {1, 0}, {{1, 0}, {0, 0}, {0, 1}}},
    {"FourTrianglesFromBottomRight", "TT\nTT", {1, 1}, {{1, 1}, {0, 1}, {0, 0}}},
    {"TrianglesDoNotWrapRows", ".......T\n.......T\nT", {0, 7}, {}},

    // Squares.
    {"ThreeSquaresNoBlock", "SS\nS", {0, 0}, {}},
    {"SquaresDoNotWrapRows", ".......S\nS......S\nS", {0, 7}, {}},

    // Crosses.
    {"CrossArms1223", "\n.X\n..X.X\n...X\n..X.X\n.X...X\nX", {3, 3}, {{3, 3}, {2, 4}, {2, 2}, {4, 4}, {4, 2}}},
    {"CrossArmsOfTwo", "X...X\n.X.X\n..X\n.X.X\nX...X", {2, 2}, {{2, 2}, {1, 3}, {1, 1}, {3, 3}, {3, 1}, {0, 4}, {0, 0}, {4, 4}, {4, 0}}},
    {"CrossMissingOneArm", "X.X\n.X\nX", {1, 1}, {}},
    {"CrossOnTopEdge", "XXX\nXXX", {0, 1}, {}},
    {"CrossOnLeftEdge", "XX\nXX\nXX", {1, 0}, {}},
    {"CrossInCorner", "XX\nXX", {0, 0}, {}},
    {"CrossOnBottomEdgeOfFullBoard", "XXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX", {7, 4}, {}},
    {"CrossOnRightEdgeOfFullBoard", "XXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX\nXXXXXXXX", {3, 7}, {}},

    // Arrows: a V in four orientations, arms cut to the shorter.
    {"ArrowOpensUp", ".A.A\n..A", {1, 2}, {{0, 3}, {0, 1}, {1, 2}}},
    {"ArrowOpensRight", "...A\n..A\n...A", {1, 2}, {{0, 3}, {2, 3}, {1, 2}}},
    {"ArrowOpensDown", "..A\n.A.A", {0, 2}, {{1, 3}, {1, 1}, {0, 2}}},
    {"ArrowOpensLeft", ".A\n..A\n.A", {1, 2}, {{2, 1}, {0, 1}, {1, 2}}},
    {"ArrowArms1And3", "..A\n.A.A\n....A\n.....A", {0, 2}, {{1, 3}, {1, 1}, {0, 2}}},
    {"ArrowStraightDiagonalIsNoV", "A\n.A\n..A", {1, 1}, {}},
    {"ArrowXSatisfiesAllFour", "A.A\n.A\nA.A", {1, 1},
     {{0, 2}, {0, 0}, {1, 1}, {0, 2}, {2, 2}, {1, 1}, {2, 2}, {2, 0}, {1, 1}, {2, 0}, {0, 0}, {1, 1}}},
    {"ArrowInCornerOfFullBoard", "AAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA", {0, 0}, {}},
    {"ArrowInRowZeroOfFullBoardOnlyOpensDown",
     "AAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA\nAAAAAAAA", {0, 3},
     {{1, 4}, {1, 2}, {2, 5}, {2, 1}, {3, 6}, {3, 0}, {0, 3}}},
    {"ArrowEmptyCellBreaksArm", "..A\n.A.A\n....\n.....A", {0, 2}, {{1, 3}, {1, 1}, {0, 2}}},
};

// The case name becomes the end of the test name, as in
// Worked/PatternTest.AppendsExactlyTheCellsInOrder/BarPlusSign. GoogleTest therefore needs names
// that are unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Worked, PatternTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

// Over the whole board, any three triangles in one 2 by 2 block are found, whichever
// corner is missing, and exactly those three cells.
TEST(TrianglePattern, AnyThreeOfABlockAreFoundOnTheWholeBoard)
{
    // Each text is two characters, a line break and two characters, which the substr calls below
    // depend on: offset 0 starts the upper half and offset 3 the lower.
    const char* boards[] = {".T\nTT", "T.\nTT", "TT\n.T", "TT\nT."};
    for (const char* text : boards) {
        for (int row = 0; row < 7; row += 6) {  // top and bottom edges
            // Columns 0, 3 and 6. The last start, 6, puts the block on columns 6 and 7, against
            // the right edge, as row 6 puts it on the two bottom rows.
            for (int column = 0; column < 7; column += 3) {
                Board board;
                std::string placed(static_cast<std::size_t>(row), '\n');
                std::string line1, line2;
                std::string t(text);
                // Leading dots shift the block right. For column 3 the upper half ".T" becomes
                // "....T", with its triangle in column 4.
                line1 = std::string(static_cast<std::size_t>(column), '.') + t.substr(0, 2);
                line2 = std::string(static_cast<std::size_t>(column), '.') + t.substr(3, 2);
                SetBoard(board, placed + line1 + "\n" + line2);
                // The union over all shapes, because a block may be reported from one corner
                // alone: in "T.\nTT" the upper triangle finds the three and the lower two find
                // nothing. A set also drops cells reported twice.
                std::set<int> all;
                for (int i = 0; i < Board::kCells; ++i) {
                    Cell* cell = board.CellByIndex(i);
                    if (!cell->m_shape) continue;
                    std::vector<Cell*> found;
                    cell->m_shape->FindPattern(cell, found);
                    for (int index : Indexes(found)) all.insert(index);
                }
                std::set<int> expected;
                for (int i = 0; i < Board::kCells; ++i) {
                    if (board.CellByIndex(i)->m_shape) expected.insert(i);
                }
                // Checks the setup itself. Were the placement to lose the pieces, both sets could
                // be empty and the comparison below would pass without testing anything.
                EXPECT_EQ(expected.size(), 3u);
                EXPECT_EQ(all, expected) << text << " at row " << row << " column " << column;
            }
        }
    }
}

// The mask test below casts 0 to 4 to ShapeKind, so it depends on these numbers covering the five
// kinds.
TEST(ShapeKind, KindsFollowTheirOwnNumbersNotTheRandomTable)
{
    EXPECT_EQ(BarShape().Kind(), 0u);
    EXPECT_EQ(TriangleShape().Kind(), 1u);
    EXPECT_EQ(SquareShape().Kind(), 2u);
    EXPECT_EQ(CrossShape().Kind(), 3u);
    EXPECT_EQ(ArrowShape().Kind(), 4u);
}

}  // namespace

namespace {

// The kind masks that the move search and the clearing use to skip shapes must name
// exactly the cells whose own test appends something, on any board.
TEST(PatternMasksTest, TestedCellsAreExactlyThoseWhosePatternTestAppends)
{
    Board board;
    std::mt19937 rng(77);
    int cellsFinding = 0;
    for (int n = 0; n < 10'000; ++n) {
        // Even rounds use full boards, since no remainder is below 0; odd rounds leave 0 to 59
        // percent of the cells empty on average.
        const unsigned emptyPercent = n % 2 == 0 ? 0 : rng() % 60;
        // Gives 2 to 5, used as a prefix length of "BTSXA": with 2 the board holds bars and
        // triangles, and arrows need the full 5.
        const unsigned kinds = 2 + rng() % 4;  // fewer kinds, more patterns
        PatternMasks masks;
        for (int i = 0; i < 64; ++i) {
            std::unique_ptr<Shape>& shape = board.CellByIndex(i)->m_shape;
            shape = rng() % 100 < emptyPercent ? nullptr : MakeShape("BTSXA"[rng() % kinds]);
            if (shape) masks.Add(i, shape->Kind());
        }
        std::uint64_t tested = 0;
        for (int kind = 0; kind < 5; ++kind) {
            // Tested narrows a kind's mask to the cells whose own test would succeed. Joining the
            // five results gives one bit per cell, whatever its kind.
            tested |= PatternMasks::Tested(static_cast<ShapeKind>(kind), masks.Mask(static_cast<ShapeKind>(kind)));
        }
        for (int i = 0; i < 64; ++i) {
            Cell* cell = board.CellByIndex(i);
            std::vector<Cell*> found;
            if (cell->m_shape) cell->m_shape->FindPattern(cell, found);
            const bool bit = ((tested >> i) & 1u) != 0;
            cellsFinding += found.empty() ? 0 : 1;
            // Both directions matter: a missing bit would let the users of the masks skip a shape
            // that has a pattern, and an extra bit would claim a pattern that the shape does not
            // find.
            ASSERT_EQ(bit, !found.empty()) << "cell " << i << " of\n" << BoardText(board);
        }
    }
    // Of 640,000 cells looked at, more than 50,000 must find something; otherwise the agreement
    // above could come mostly from boards without patterns.
    EXPECT_GT(cellsFinding, 50'000);
}

}  // namespace
