// The high score screen drawn over a plain back buffer with the real pictures and font:
// the default level-2 list against a golden PNG, the columns, the close mark's edges.
#include "scores/HighScorePanel.h"

#include <gtest/gtest.h>


#include "gfx/CGapiBitmapFont.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/MemoryStore.h"
#include "res/EmbeddedResources.h"
#include "res/SoundSlots.h"
#include "tests/support/Golden.h"
#include "scores/HighScoreTable.h"
#include "scores/ScoresHost.h"

namespace {

// The colour around and behind the panel. TextColumns rebuilds the frame from it, and the hidden
// panel's test expects to find nothing else.
constexpr ColorRef kPlain = 0x606060;

// Plays the game's part for the panel: owns the back buffer and the font, and counts the frames
// and hint timer stops that the panel asks for.
class FakeScoresHost : public ScoresHost {
public:
    // Loads the real font picture, so the embedded resources must already be in place when a host
    // is built.
    explicit FakeScoresHost(HighScorePanel& panel) : m_panel(panel)
    {
        m_backBuffer.CreateSurface(240, 320);
        m_font.CreateSurface(256, "PNG");
        m_font.SetColorKey(0);
        const GDFONTFX fx{1};
        m_font.CreateFontA(GDFONT_GLYPHROW, &fx);
    }
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    bool SoundOn() const override { return m_soundOn; }
    // Repaints the whole buffer before drawing the panel, so a frame made after closing keeps
    // nothing of the panel's earlier picture.
    void RenderFrame(bool /*noHighlights*/) override
    {
        m_backBuffer.FillRect(nullptr, kPlain, 0, nullptr);
        m_panel.Draw();
        ++m_frames;
    }
    void StopHintTimer() override { ++m_hintStops; }

    HighScorePanel& m_panel;
    CGapiSurface m_backBuffer;
    CGapiBitmapFont m_font;
    bool m_soundOn = true;
    int m_frames = 0;
    int m_hintStops = 0;
};

class HighScorePanelTest : public ::testing::Test {
protected:
    // Panel and host need each other: the host takes the panel when built, and the panel is given
    // the host afterwards.
    HighScorePanelTest()
    {
        m_panel.SetHost(&m_host);
        m_panel.LoadImages();
    }

    // Compares addresses, not contents: a played sound counts when its data pointer is that of the
    // embedded click.
    std::size_t ClickSounds()
    {
        const auto click = platform::FindResource("WAVE", kClickWaveResource);
        std::size_t count = 0;
        for (const auto& sound : m_headless->Sounds()) count += sound.data == click.data() ? 1 : 0;
        return count;
    }

    // The columns of one row band where the frame differs from the same frame without text.
    std::pair<int, int> TextColumns(int row, int fromX, int toX)
    {
        // Rows are 23 pixels apart from y 50, so row 1 starts at y 73.
        const int top = 50 + 23 * row;
        int first = -1;
        int last = -1;
        // Repeats the panel's frame without its text: the same plain colour under the same
        // translucent backdrop. Rectangle, colour and opacity must match what the panel draws, or
        // columns without text would be reported too.
        CGapiSurface bare;
        bare.CreateSurface(240, 320);
        bare.FillRect(nullptr, kPlain, 0, nullptr);
        const GDFILLRECTFX fx{180};
        const Rect backdrop{10, 44, 227, 302};
        bare.FillRect(&backdrop, 0x508200, GDFILLRECT_OPACITY, &fx);
        for (int x = fromX; x < toX; ++x) {
            // One differing pixel is enough to count the column, so the rest of it is skipped.
            for (int y = top; y < top + m_host.m_font.TextHeight(); ++y) {
                if (m_host.m_backBuffer.GetPixel(x, y) != bare.GetPixel(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        // Both ends are inclusive; without any text the result is {-1, -1}.
        return {first, last};
    }

    // The order of these members matters: the resources must come before the host, whose
    // constructor loads the font, and the store before the table that refers to it.
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    platform::headless::MemoryStore m_store;
    HighScoreTable m_table{m_store};
    HighScorePanel m_panel;
    FakeScoresHost m_host{m_panel};
};

TEST_F(HighScorePanelTest, DefaultLevel2ListMatchesTheGoldenPicture)
{
    m_panel.Open(2, &m_table);
    EXPECT_TRUE(m_panel.m_visible);
    EXPECT_EQ(m_host.m_frames, 1);
    EXPECT_EQ(m_host.m_hintStops, 1) << "opening the screen stops the hint timer";
    ASSERT_EQ(m_panel.m_names.size(), 10u);

    support::ExpectGolden(m_host.m_backBuffer, "level2_defaults");
}

TEST_F(HighScorePanelTest, ColumnsEndAndStartWhereTheRowsSay)
{
    // The largest 32-bit score takes the first row, with the widest number of digits, ten, and an
    // empty name.
    m_table.Insert("", 4294967295u, 1);
    m_panel.Open(1, &m_table);
    const int maxWidth = m_host.m_font.TextWidth("4294967295");
    const auto [scoreFirst, scoreLast] = TextColumns(0, 100, 227);
    EXPECT_EQ(scoreLast, 222) << "the largest score ends at x 223";
    EXPECT_GE(scoreFirst, 223 - maxWidth);
    // Leaves two pixels of room for blank columns at the left of the first digit.
    EXPECT_LE(scoreFirst, 223 - maxWidth + 2) << "and shows in full";

    const auto [placeFirst, placeLast] = TextColumns(0, 13, 48);
    EXPECT_LT(placeLast, 43) << "\"1. \" ends at x 43, its space blank";
    EXPECT_GE(placeFirst, 43 - m_host.m_font.TextWidth("1. "));

    EXPECT_EQ(TextColumns(0, 44, 100).first, -1) << "an empty name leaves the middle of its row blank";
    // Read from row 1, which holds a default name, because row 0 was given an empty one.
    const auto [nameFirst, nameLast] = TextColumns(1, 44, 120);
    EXPECT_GE(nameFirst, 48) << "names start at x 48";
    EXPECT_LE(nameFirst, 49);
    (void)nameLast;
}

TEST_F(HighScorePanelTest, CloseMarkAreaEdges)
{
    // The area runs from x 216 to 229 and y 288 to 300, both ends included. The first four misses
    // lie one pixel outside each side; (216, 288) and (229, 300) are opposite corners inside.
    const struct {
        std::int32_t x;
        std::int32_t y;
        bool closes;
    } cases[] = {
        {215, 290, false}, {230, 300, false}, {220, 287, false}, {220, 301, false}, {120, 150, false},
        {216, 288, true},  {229, 300, true},  {222, 294, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Opened anew for each case, since a hit hides the panel. Sounds are cleared and frames
        // counted after that, because opening draws a frame itself.
        m_panel.Open(3, &m_table);
        m_headless->ClearSounds();
        const int frames = m_host.m_frames;
        EXPECT_TRUE(m_panel.HandleClick(c.x, c.y)) << "every press is taken while shown";
        EXPECT_EQ(m_panel.m_visible, !c.closes);
        EXPECT_EQ(ClickSounds(), c.closes ? 1u : 0u);
        EXPECT_EQ(m_host.m_frames, frames + (c.closes ? 1 : 0));
    }
    // Relies on the last case being one that closes.
    EXPECT_FALSE(m_panel.m_visible);
    EXPECT_FALSE(m_panel.HandleClick(222, 294)) << "hidden: the press goes on to the others";
}

TEST_F(HighScorePanelTest, CloseWithSoundOffIsSilent)
{
    m_host.m_soundOn = false;
    m_panel.Open(1, &m_table);
    EXPECT_TRUE(m_panel.HandleClick(220, 295));
    EXPECT_FALSE(m_panel.m_visible);
    EXPECT_EQ(ClickSounds(), 0u);
}

TEST_F(HighScorePanelTest, HiddenPanelDrawsNothing)
{
    // The steps of 7 and 5 sample the buffer across its whole area without testing each of its
    // 76800 pixels.
    m_host.RenderFrame(false);
    for (int y = 0; y < 320; y += 7) {
        for (int x = 0; x < 240; x += 5) ASSERT_EQ(m_host.m_backBuffer.GetPixel(x, y), kPlain);
    }
}

}  // namespace
