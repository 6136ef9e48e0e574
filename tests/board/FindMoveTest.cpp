// The move search: its order (index order, then right, down, left, up), the boards of the
// examples, and the fast search against the plain one on many random boards.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

#include "BoardTestSupport.h"

namespace {

// The fast and the plain search both find the move `first`-`second`.
void ExpectBothSearchesFind(Board& board, int first, int second)
{
    for (auto search : {&Board::FindMove, &Board::FindMovePlain}) {
        Cell* a = nullptr;
        Cell* b = nullptr;
        ASSERT_TRUE((board.*search)(&a, &b));
        EXPECT_EQ(a->m_index, first);
        EXPECT_EQ(b->m_index, second);
    }
}

using Kinds = std::array<int, 64>;  // -1 for an empty cell

// Puts shapes of `kinds` on the board, changing only the cells whose kind changes and
// reusing spare shapes (hundreds of thousands of boards are made).
class ShapePool {
public:
    void Apply(Board& board, const Kinds& kinds)
    {
        for (int i = 0; i < 64; ++i) {
            std::unique_ptr<Shape>& shape = board.CellByIndex(i)->m_shape;
            const int kind = kinds[static_cast<std::size_t>(i)];
            const int now = shape ? static_cast<int>(shape->Kind()) : -1;
            if (kind == now) continue;
            if (shape) m_spare[static_cast<std::size_t>(now)].push_back(std::move(shape));
            if (kind < 0) continue;
            auto& spare = m_spare[static_cast<std::size_t>(kind)];
            if (spare.empty()) {
                shape = MakeShape(static_cast<ShapeKind>(kind));
            } else {
                shape = std::move(spare.back());
                spare.pop_back();
            }
        }
    }

private:
    std::array<std::vector<std::unique_ptr<Shape>>, 5> m_spare;
};

Kinds FromLetters(std::string_view letters)
{
    Kinds kinds{};
    for (std::size_t i = 0; i < 64; ++i) {
        kinds[i] = letters[i] == '.' ? -1 : static_cast<int>(std::string_view("BTSXA").find(letters[i]));
    }
    return kinds;
}

// One of the eight mirror images and rotations; patterns and moves map onto each other.
Kinds Transform(const Kinds& kinds, unsigned symmetry)
{
    Kinds out{};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            int rr = (symmetry & 2) ? 7 - r : r;
            int cc = (symmetry & 1) ? 7 - c : c;
            if (symmetry & 4) std::swap(rr, cc);
            out[static_cast<std::size_t>(rr * 8 + cc)] = kinds[static_cast<std::size_t>(r * 8 + c)];
        }
    }
    return out;
}

using Shapes = std::array<const Shape*, 64>;

Shapes ShapePointers(const Board& board)
{
    Shapes shapes{};
    for (std::size_t i = 0; i < 64; ++i) shapes[i] = board.CellByIndex(static_cast<int>(i))->m_shape.get();
    return shapes;
}

class FindMoveTest : public BoardFixture {};

TEST_F(FindMoveTest, OnlyMoveInTheLastTwoCellsIsFoundFromCell62ToTheRight)
{
    const char* boards[] = {
        "TSBBXXXSAXATAXBASBTBXSBBXSSSSSAXXXXBSAXTASXTSXBXBSBXBABXBSTATTSB",
        "SSTASXATXXXSXTAXTSXBSXBBXSSAXXSTTBXAXXBTAXTSTBSSSSSBSSATBTXXBAAT",
    };
    for (const char* letters : boards) {
        SetBoard(board, Rows(letters));
        ASSERT_FALSE(HoldsPattern(board));
        ExpectBothSearchesFind(board, 62, 63);
    }
}

TEST_F(FindMoveTest, RightIsTriedBeforeDown)
{
    // Cell 0 with cell 1 makes a line of bars in row 0; cell 0 with cell 8 makes one in
    // column 0; both are moves of cell 0.
    SetBoard(board,
             "TBBSA\n"
             "B\n"
             "B\n"
             "T\n");
    ASSERT_FALSE(HoldsPattern(board));
    ExpectBothSearchesFind(board, 0, 1);
}

TEST_F(FindMoveTest, NoMoveLeavesTheBoardAsItWasAndTheLastPairTried)
{
    for (const char* letters : kNoMoveBoards) {
        SetBoard(board, Rows(letters));
        const Shapes before = ShapePointers(board);
        std::vector<Point> positions;
        for (const Shape* shape : before) positions.push_back({shape->X(), shape->Y()});
        for (auto search : {&Board::FindMove, &Board::FindMovePlain}) {
            Cell* a = nullptr;
            Cell* b = nullptr;
            EXPECT_FALSE((board.*search)(&a, &b)) << letters;
            EXPECT_EQ(ShapePointers(board), before);
            // Cell 63 tried last, with its upper neighbour 55.
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(a->m_index, 63);
            EXPECT_EQ(b->m_index, 55);
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i]->X(), positions[i].x);
            EXPECT_EQ(before[i]->Y(), positions[i].y);
        }
    }
    EXPECT_FALSE(board.IsMoving()) << "the search starts no move";
}

TEST_F(FindMoveTest, EmptyBoardHasNoMoveAndLeavesTheOutputsAlone)
{
    Cell* a = board.CellByIndex(5);
    Cell* b = board.CellByIndex(6);
    EXPECT_FALSE(board.FindMove(&a, &b));
    EXPECT_EQ(a->m_index, 5);
    EXPECT_EQ(b->m_index, 6);
    EXPECT_FALSE(board.FindMove(nullptr, nullptr));
    EXPECT_FALSE(board.FindMovePlain(nullptr, nullptr));
}

TEST_F(FindMoveTest, ABoardThatHoldsAPatternAlreadyReportsTheFirstSwapTried)
{
    // A line of bars far from cell 0: the swap 0-1 leaves it standing.
    SetBoard(board, "TA\n\n\n\n\nBBB");
    ExpectBothSearchesFind(board, 0, 1);
    // The swap 0-1 breaks the only line; the search goes on to 0-8, which keeps it.
    SetBoard(board, "BAT\nB\nB");
    ExpectBothSearchesFind(board, 0, 8);
}

// Boards of many sorts, each searched by both searches, which must agree on the answer
// and both cells, and leave the board untouched. One test for each sort of board.
enum class Sort { Settled, Random, FewKinds, WithEmptyCells, SettledChanged, NoMoveChanged };

struct EqualityCase {
    const char* name;
    Sort sort;
    int boards;
};

void PrintTo(const EqualityCase& c, std::ostream* os) { *os << c.name; }

class FindMoveEquality : public ::testing::TestWithParam<EqualityCase> {
protected:
    int RandomKind() { return static_cast<int>(kKindOfDraw[rng() % 18]); }

    // A board prepared as the game prepares one: every cell of a pattern drawn again
    // until none is left.
    Kinds Settled()
    {
        board.Random().Seed(static_cast<unsigned>(rng()));
        board.Clear();
        board.FillEmptyCells();
        while (board.ClearPatterns(false) != 0) board.FillEmptyCells();
        Kinds kinds{};
        for (std::size_t i = 0; i < 64; ++i) {
            kinds[i] = static_cast<int>(board.CellByIndex(static_cast<int>(i))->m_shape->Kind());
        }
        return kinds;
    }

    Kinds Make(Sort sort, int n)
    {
        Kinds kinds{};
        switch (sort) {
        case Sort::Settled:
            return Settled();
        case Sort::Random:
            // A quarter of the previous board drawn again (a fresh board now and then):
            // as random, and far cheaper to set up.
            if (n % 16 == 0) {
                for (int& k : m_last) k = RandomKind();
            }
            for (int i = 0; i < 16; ++i) m_last[rng() % 64] = RandomKind();
            return m_last;
        case Sort::FewKinds: {
            // Two or three neighbouring kinds, chosen again every 16 boards.
            if (n % 16 == 0) {
                m_firstKind = static_cast<int>(rng() % 5);
                m_kindCount = 2 + static_cast<int>(rng() % 2);
            }
            const auto draw = [&] {
                return (m_firstKind + static_cast<int>(rng() % static_cast<unsigned>(m_kindCount))) % 5;
            };
            if (n % 16 == 0) {
                for (int& k : m_last) k = draw();
            }
            for (int i = 0; i < 16; ++i) m_last[rng() % 64] = draw();
            return m_last;
        }
        case Sort::WithEmptyCells: {
            const unsigned emptyPercent = 5 + rng() % 90;
            for (int& k : kinds) k = rng() % 100 < emptyPercent ? -1 : RandomKind();
            return kinds;
        }
        case Sort::SettledChanged:
            // One or two cells changed (or emptied): a pattern, or a move, near them.
            kinds = Settled();
            for (int changes = 1 + static_cast<int>(rng() % 2); changes > 0; --changes) {
                kinds[rng() % 64] = rng() % 8 == 0 ? -1 : RandomKind();
            }
            return kinds;
        case Sort::NoMoveChanged: {
            // Each board without moves from all eight sides, then with one cell changed:
            // the search tries every swap, or finds one late.
            const auto count = static_cast<int>(std::size(kNoMoveBoards));
            if (n < 8 * count) {
                return Transform(FromLetters(kNoMoveBoards[n / 8]), static_cast<unsigned>(n % 8));
            }
            kinds = Transform(FromLetters(kNoMoveBoards[rng() % std::size(kNoMoveBoards)]), rng() % 8);
            kinds[rng() % 64] = RandomKind();
            return kinds;
        }
        }
        return kinds;
    }

    Board board;
    ShapePool pool;
    std::mt19937 rng{0xC0FFEE};
    Kinds m_last{};
    int m_firstKind = 0;
    int m_kindCount = 2;
};

TEST_P(FindMoveEquality, FastSearchAnswersAsThePlainOne)
{
    const EqualityCase& c = GetParam();
    rng.seed(0xC0FFEE + static_cast<unsigned>(c.sort));
    int withPattern = 0, withoutMove = 0, lateMoves = 0, failures = 0;
    for (int n = 0; n < c.boards && failures < 5; ++n) {
        pool.Apply(board, Make(c.sort, n));
        const Shapes before = ShapePointers(board);
        if (n % 4 == 0) withPattern += HoldsPattern(board) ? 1 : 0;  // a sample is enough

        Cell* fastA = nullptr;
        Cell* fastB = nullptr;
        Cell* plainA = nullptr;
        Cell* plainB = nullptr;
        const bool fast = board.FindMove(&fastA, &fastB);
        const bool plain = board.FindMovePlain(&plainA, &plainB);
        // Had either search left a shape elsewhere, the board would differ now.
        const bool keptBoard = ShapePointers(board) == before;
        withoutMove += plain ? 0 : 1;
        lateMoves += plain && plainA->m_index >= 32 ? 1 : 0;
        if (fast != plain || fastA != plainA || fastB != plainB || !keptBoard) {
            ++failures;
            const auto index = [](const Cell* cell) { return cell != nullptr ? cell->m_index : -1; };
            ADD_FAILURE() << "board " << n << "\n"
                          << BoardText(board) << "fast " << fast << " " << index(fastA) << "-" << index(fastB)
                          << ", plain " << plain << " " << index(plainA) << "-" << index(plainB);
        }
    }
    RecordProperty("withPattern", withPattern);
    RecordProperty("withoutMove", withoutMove);
    RecordProperty("lateMoves", lateMoves);
    std::printf("%s: %d boards, %d of every 4th with a pattern, %d without a move, %d with the first move "
                "in rows 4 to 7\n",
                c.name, c.boards, withPattern, withoutMove, lateMoves);
    // Each sort gives the boards it is there for.
    switch (c.sort) {
    case Sort::Settled:
        EXPECT_EQ(withPattern, 0);
        break;
    case Sort::Random:
    case Sort::FewKinds:
        EXPECT_GT(withPattern, c.boards / 4 * 9 / 10);
        break;
    case Sort::WithEmptyCells:
    case Sort::SettledChanged:
        EXPECT_GT(withPattern, c.boards / 4 / 10);
        EXPECT_LT(withPattern, c.boards / 4 * 9 / 10);
        break;
    case Sort::NoMoveChanged:
        EXPECT_GT(withoutMove, static_cast<int>(8 * std::size(kNoMoveBoards)));
        EXPECT_GT(lateMoves, c.boards / 20);
        break;
    }
}

// 100,000 boards in all.
const EqualityCase kEqualityCases[] = {
    {"Settled", Sort::Settled, 15'000},
    {"Random", Sort::Random, 46'000},
    {"FewKinds", Sort::FewKinds, 15'000},
    {"WithEmptyCells", Sort::WithEmptyCells, 15'000},
    {"SettledChanged", Sort::SettledChanged, 7'000},
    {"NoMoveChanged", Sort::NoMoveChanged, 2'000},
};

INSTANTIATE_TEST_SUITE_P(Boards, FindMoveEquality, ::testing::ValuesIn(kEqualityCases),
                         [](const ::testing::TestParamInfo<EqualityCase>& info) { return info.param.name; });

}  // namespace
