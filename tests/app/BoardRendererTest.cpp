// The board as the renderer draws it: squares, shapes and hint highlights, the selection
// bracket, the swap markers of a swap's first slide, the pause bars, shapes above the
// screen, and the explosions cut at the screen's side edges.
#include "app/BoardRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/Layout.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "tests/support/BoardText.h"

namespace {

using support::SetBoard;

using support::kFiller;

constexpr ColorRef kOrange = 0x000080FF;
constexpr ColorRef kYellow = 0x0000FFFF;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBackground = 0x00123456;

// Distinct colours for the shape kinds.
constexpr ColorRef kKindColour[5] = {0x000000C0, 0x00C00000, 0x0000C0C0, 0x00C000C0, 0x0000C000};

// A board on the game's rectangle, its renderer and a back buffer of the screen's size; the
// board's moves are played on made-up times, one frame each 16 ms.
class RendererFixture : public ::testing::Test {
protected:
    RendererFixture()
    {
        board.SetRect(layout::kBoardRect);
        backBuffer.CreateSurface(layout::kScreenWidth, layout::kScreenHeight);
    }

    // Plays the move that the board runs to its end, calling `onFrame` at every frame.
    void PlayMove(const std::function<void()>& onFrame)
    {
        std::uint32_t now = 0;
        for (StepResult result; (result = board.Step(now)) != StepResult::Over;) {
            if (result != StepResult::Frame) continue;
            onFrame();
            now += 16 + board.WaitBeforeStep(now + 16);
        }
    }

    Board board;
    BoardRenderer renderer;
    CGapiSurface backBuffer;
};

// Shape pictures of plain colour (with a black, see-through top-left pixel) and marker
// pictures from PNG resources, for the drawing tests.
class DrawTest : public RendererFixture {
protected:
    DrawTest()
    {
        for (std::size_t k = 0; k < 5; ++k) {
            CGapiSurface picture;
            picture.CreateSurface(26, 26);
            picture.FillRect(nullptr, kKindColour[k], 0, nullptr);
            picture.SetPixel(0, 0, 0);
            picture.SetColorKey(0);
            renderer.ShapeImage(static_cast<ShapeKind>(k)) = picture;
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
        renderer.LoadMarkerImages();
        backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
    }

    ColorRef Pixel(int x, int y) const { return backBuffer.GetPixel(x, y); }
    ColorRef CellPixel(int index, int dx, int dy) const
    {
        const Rect& r = board.CellByIndex(index)->m_rect;
        return Pixel(r.left + dx, r.top + dy);
    }

private:
    std::vector<unsigned char> m_bracketPng;
    std::vector<unsigned char> m_targetPng;
    std::array<platform::ResourceEntry, 2> m_resources{};
    std::unique_ptr<platform::ScopedResources> m_scoped;
};

TEST_F(DrawTest, CellsShapesAndHintHighlights)
{
    SetBoard(board, "BT\n.A");
    renderer.Draw(backBuffer, board, nullptr, board.CellByIndex(1), nullptr);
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
    expected.BltFast(0, 0, &renderer.ShapeImage(Triangle), nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &fx);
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
    renderer.Draw(backBuffer, board, board.CellByIndex(10), nullptr, nullptr);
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
    ASSERT_TRUE(board.StartSwap(board.CellByIndex(2), board.CellByIndex(3)));
    PlayMove([&] {
        if (board.MovingShapes().empty()) return;
        renderer.Draw(backBuffer, board, nullptr, nullptr, nullptr);
        Seen s{board.IsSwapping(), CellPixel(2, 1, 1), CellPixel(3, 2, 2), 0};
        // With a selected cell the swap markers are not drawn, even while swapping.
        backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
        renderer.Draw(backBuffer, board, board.CellByIndex(20), nullptr, nullptr);
        s.withSelection = CellPixel(3, 2, 2);
        seen.push_back(s);
    });
    EXPECT_TRUE(board.SwapStood());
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
    ASSERT_TRUE(board.StartSwap(board.CellByIndex(2), board.CellByIndex(3)));
    PlayMove([&] {
        if (board.MovingShapes().empty()) return;
        renderer.Draw(backBuffer, board, nullptr, nullptr, nullptr);
        swapping.push_back(board.IsSwapping());
        origin.push_back(CellPixel(2, 1, 1));
    });
    EXPECT_FALSE(board.SwapStood());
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
    renderer.Draw(backBuffer, board, nullptr, nullptr, nullptr);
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
    renderer.Draw(backBuffer, board, nullptr, nullptr, nullptr);
    EXPECT_NE(Pixel(50, 100), 0u);
}

TEST_F(DrawTest, ShapeAtOrAboveTheTopEdgeIsNotDrawn)
{
    BarShape bar;
    for (std::int32_t y : {-30, -1, 0, 1}) {
        backBuffer.FillRect(nullptr, kBackground, 0, nullptr);
        bar.SetPosition(50, y);
        renderer.DrawShape(backBuffer, bar, false);
        EXPECT_EQ(Pixel(60, y + 10 >= 0 ? y + 10 : 0) == kKindColour[Bar], y >= 1) << y;
        EXPECT_EQ(Pixel(60, 0), kBackground);
    }
}

// Frames whose pixels tell their own x (red = x + 1), on a back buffer wider than the
// screen, so that what is cut at x 240 shows.
class ExplosionDrawTest : public RendererFixture {
protected:
    ExplosionDrawTest()
    {
        for (std::size_t i = 0; i < kExplosionFrames; ++i) {
            CGapiSurface& frame = renderer.ExplosionFrame(i);
            frame.CreateSurface(64, 64);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) frame.SetPixel(x, y, static_cast<ColorRef>(x + 1));
            }
            frame.SetColorKey(0);
        }
        backBuffer.CreateSurface(300, 320);
    }

    // Draws the explosions of clearing `text` into a cleared back buffer.
    void DrawClearing(const char* text)
    {
        SetBoard(board, text);
        bool drawn = false;
        board.StartClearing();
        PlayMove([&] {
            if (drawn) return;
            drawn = true;
            backBuffer.FillRect(nullptr, kUntouched, 0, nullptr);
            renderer.DrawExplosions(backBuffer, board);
        });
        ASSERT_TRUE(drawn);
    }

    static constexpr ColorRef kUntouched = 0x00FF0000;
    ColorRef Pixel(int x, int y) const { return backBuffer.GetPixel(x, y); }
};

TEST_F(ExplosionDrawTest, LeftColumnLosesItsThreeLeftmostPixels)
{
    DrawClearing("B\nB\nB");  // centres x 29, y 41, 67, 93
    EXPECT_EQ(Pixel(0, 41), 4u);    // source x 3 at x 0
    EXPECT_EQ(Pixel(60, 41), 64u);  // source x 63
    EXPECT_EQ(Pixel(61, 41), kUntouched);
    EXPECT_EQ(Pixel(0, 9), 4u);  // top: centre y minus 32
    EXPECT_EQ(Pixel(0, 8), kUntouched);
}

TEST_F(ExplosionDrawTest, RightColumnIsCutToItsLeft61Pixels)
{
    DrawClearing(".......B\n.......B\n.......B");  // centre x 211
    EXPECT_EQ(Pixel(179, 41), 1u);   // source x 0 at x 179
    EXPECT_EQ(Pixel(239, 41), 61u);  // source x 60
    EXPECT_EQ(Pixel(240, 41), kUntouched);
    EXPECT_EQ(Pixel(178, 41), kUntouched);
}

TEST_F(ExplosionDrawTest, InnerColumnsAreDrawnWhole)
{
    DrawClearing("...B\n...B\n...B");  // centre x 107
    EXPECT_EQ(Pixel(75, 41), 1u);
    EXPECT_EQ(Pixel(138, 41), 64u);
    EXPECT_EQ(Pixel(74, 41), kUntouched);
    EXPECT_EQ(Pixel(139, 41), kUntouched);
}

TEST_F(ExplosionDrawTest, EmptyFramesDrawNothing)
{
    for (std::size_t i = 0; i < kExplosionFrames; ++i) renderer.ExplosionFrame(i) = CGapiSurface();
    DrawClearing("B\nB\nB");
    EXPECT_EQ(Pixel(0, 41), kUntouched);
    EXPECT_EQ(Pixel(20, 41), kUntouched);
}

}  // namespace
