// Swaps as a player makes them: by a drag, by two clicks, and one the rules refuse.
#include "tests/e2e/E2eTest.h"

namespace e2e {
namespace {

// In pixels of the unscaled picture, 62 wide and 23 high, so a screenshot has to go through
// Logical before it is cropped with this.
constexpr Area kScoreBox{15, 260, 77, 283};

// A negative kind marks a cell that shows no plain shape; a selected cell, for one, reads as -1
// because of its bracket.
bool Readable(const BoardKinds& kinds)
{
    for (int kind : kinds) {
        if (kind < 0) return false;
    }
    return true;
}

Image Crop(const Image& logical, Area a) { return e2e::Crop(logical, Box{a.left, a.top, a.right, a.bottom}); }

class SwapTest : public E2eTest {
protected:
    // The board at rest: every cell shows one of the five shapes.
    BoardKinds ReadyBoard(Image& shot)
    {
        // The caller gets the very picture the kinds were read from, to compare with the screen
        // after the swap.
        shot = WaitStill();
        const BoardKinds kinds = Board(shot);
        EXPECT_TRUE(Readable(kinds)) << "the board does not show 64 plain shapes";
        return kinds;
    }

    // A swap that stood: shapes cleared, points scored, nothing left selected.
    void ExpectSwapStood(const BoardKinds& before, const Image& beforeShot)
    {
        // The longer rest keeps a short pause between two steps of the animation from passing for
        // the end of the swap.
        const Image after = WaitStill(800ms);
        const BoardKinds kinds = Board(after);
        EXPECT_TRUE(Readable(kinds)) << "a cell is still selected or moving";
        EXPECT_NE(kinds, before) << "the board did not change";
        // The score is compared as a picture, not read as a number, so beforeShot must date from
        // before the swap.
        EXPECT_NE(Crop(Logical(after), kScoreBox), Crop(Logical(beforeShot), kScoreBox)) << "the score still shows 0";
    }
};

TEST_F(SwapTest, DragOntoTheNeighbourOfAMoveSwapsAndScores)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    Image shot;
    const BoardKinds kinds = ReadyBoard(shot);
    const auto move = BoardReader::FindMove(kinds);
    ASSERT_TRUE(move) << "the first board has no move";
    Drag(CellCentre(move->first), CellCentre(move->second));
    ExpectSwapStood(kinds, shot);
    CloseAndExpectStatusZero();
}

TEST_F(SwapTest, TwoClicksSelectThenSwap)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    Image shot;
    const BoardKinds kinds = ReadyBoard(shot);
    const auto move = BoardReader::FindMove(kinds);
    ASSERT_TRUE(move) << "the first board has no move";
    Click(CellCentre(move->first));
    // The bracket marks the first cell and only it.
    const BoardKinds selected = Board(WaitStill());
    // Cells are numbered 0 to 63, as in the pair FindMove returns.
    for (int i = 0; i < 64; ++i) {
        if (i == move->first) {
            EXPECT_EQ(selected[static_cast<std::size_t>(i)], -1) << "no bracket on the clicked cell";
        } else {
            EXPECT_EQ(selected[static_cast<std::size_t>(i)], kinds[static_cast<std::size_t>(i)]) << "cell " << i;
        }
    }
    Click(CellCentre(move->second));
    // The comparison is with the board from before the first click, since the bracket alone
    // already makes a board differ.
    ExpectSwapStood(kinds, shot);
    CloseAndExpectStatusZero();
}

TEST_F(SwapTest, ASwapThatFormsNoPatternSlidesBackAndLeavesTheScreenAsItWas)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    Image shot;
    const BoardKinds kinds = ReadyBoard(shot);
    const auto swap = BoardReader::FindRejectedSwap(kinds);
    ASSERT_TRUE(swap) << "no refused swap on this board";
    Drag(CellCentre(swap->first), CellCentre(swap->second));
    // Taken at once, without WaitStill: after the slide back the picture equals the first one
    // again, and this check would fail.
    EXPECT_NE(Shot(), shot) << "the two shapes did not slide";
    // Whole screenshots are compared, so a changed score or a bracket left behind fails too.
    EXPECT_EQ(WaitStill(800ms), shot) << "the refused swap changed the screen";
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
