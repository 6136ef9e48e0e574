// The About panel: shown it takes every press, only its close box hides it, and closing
// lets a timed game's bar run again unless the game is paused or over.
#include "controls/AboutPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeControlsHost.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"
#include "res/SoundSlots.h"

namespace {

using Calls = std::vector<std::string>;

class AboutPanelTest : public ::testing::Test {
protected:
    // Closing starts the bar in a timed game alone, so the fixture begins with one.
    AboutPanelTest() { m_host.untimed = false; }

    // Forgets what showing itself recorded, so that a test sees the effects of its press alone.
    void Show()
    {
        m_panel.Show();
        m_host.calls.clear();
        m_host.frames = 0;
    }

    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    FakeControlsHost m_host;
    // The panel refers to the host and is declared after it, so it is also destroyed first.
    AboutPanel m_panel{m_host};
};

TEST_F(AboutPanelTest, HiddenItTakesNoPress)
{
    // This point lies inside the close box, so the refusal comes from the panel being hidden and
    // not from the position.
    EXPECT_FALSE(m_panel.OnMouseDown(220, 245));
    EXPECT_FALSE(m_panel.m_visible);
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(AboutPanelTest, ShowStopsTheHintAndRedrawsWithoutASound)
{
    // Called on the panel directly, because the fixture's Show would erase the records checked
    // below.
    m_panel.Show();
    EXPECT_TRUE(m_panel.m_visible);
    EXPECT_EQ(m_host.calls, Calls{"StopHintTimer"});
    EXPECT_EQ(m_host.frames, 1);
    EXPECT_TRUE(m_headless->Sounds().empty());
    EXPECT_TRUE(m_host.slotSounds.empty());
}

TEST_F(AboutPanelTest, OnlyTheCloseBoxWithItsEdgesClosesThePanel)
{
    // The box takes x 215 to 229 and y 241 to 253, edges included; the points one pixel outside,
    // such as x 214 or y 254, must leave the panel open.
    const struct {
        Point at;
        bool closes;
    } cases[] = {
        {{215, 241}, true},  {{229, 253}, true},  {{222, 247}, true},  {{214, 241}, false},
        {{230, 253}, false}, {{215, 240}, false}, {{229, 254}, false}, {{27, 310}, false},
        {{120, 150}, false}, {{-5, 400}, false},
    };
    for (const auto& c : cases) {
        Show();
        EXPECT_TRUE(m_panel.OnMouseDown(c.at.x, c.at.y)) << "shown, every press is taken";
        EXPECT_EQ(m_panel.m_visible, !c.closes) << c.at.x << "," << c.at.y;
        EXPECT_EQ(m_host.frames, c.closes ? 1 : 0) << "a press outside the close box changes nothing";
        // Hides the panel by hand after presses that left it open, so each case starts hidden.
        m_panel.m_visible = false;
    }
}

TEST_F(AboutPanelTest, ClosingRestartsTheBarOfATimedGameThatRuns)
{
    const struct {
        bool untimed;
        bool paused;
        bool over;
        bool starts;
    } cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
        {false, true, true, false},
    };
    for (const auto& c : cases) {
        m_host.untimed = c.untimed;
        m_host.paused = c.paused;
        m_host.gameOver = c.over;
        Show();
        ASSERT_TRUE(m_panel.OnMouseDown(222, 247));
        // Compares the whole list, so a case without a start must make no recorded host call at
        // all.
        EXPECT_EQ(m_host.calls, c.starts ? Calls{"StartTimeBar"} : Calls{})
            << "untimed " << c.untimed << ", paused " << c.paused << ", over " << c.over;
        EXPECT_FALSE(m_host.paused && !c.paused) << "closing never pauses";
    }
}

TEST_F(AboutPanelTest, ClosingClicksOnlyWhileTheSoundIsOn)
{
    const auto click = platform::FindResource("WAVE", kClickWaveResource);
    Show();
    m_panel.OnMouseDown(222, 247);
    ASSERT_EQ(m_headless->Sounds().size(), 1u);
    // Compares addresses, not contents: the sound has to be played from the resource's own bytes.
    EXPECT_EQ(m_headless->Sounds().front().data, click.data());
    EXPECT_TRUE(m_host.slotSounds.empty()) << "played from the resource, not from the slot";

    m_host.soundOn = false;
    Show();
    m_panel.OnMouseDown(222, 247);
    // Still the one sound from the first half, since the list is not cleared between.
    EXPECT_EQ(m_headless->Sounds().size(), 1u);
}

TEST_F(AboutPanelTest, DrawsNothingWhileHidden)
{
    m_panel.LoadImages();
    // Fills the buffer with a marker colour, so a pixel that still has it was not painted.
    m_host.BackBuffer().FillRect(nullptr, 0x123456, 0, nullptr);
    m_panel.Draw();
    EXPECT_EQ(m_host.BackBuffer().GetPixel(120, 160), 0x123456u);
    m_panel.m_visible = true;
    m_panel.Draw();
    EXPECT_NE(m_host.BackBuffer().GetPixel(120, 160), 0x123456u) << "the box covers the middle";
    EXPECT_EQ(m_host.BackBuffer().GetPixel(120, 300), 0x123456u) << "and leaves the tab row";
}

}  // namespace
