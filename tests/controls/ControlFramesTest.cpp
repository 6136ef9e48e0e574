// Golden frames of the controls over a plain back buffer: every menu open, the paused
// look, level 3 selected, the About panel. CORVALEN_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>

#include "FakeControlsHost.h"
#include "controls/AboutPanel.h"
#include "controls/ControlSet.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"
#include "tests/support/Golden.h"

namespace {

Point Centre(const ImageButton* control)
{
    return {(control->m_rect.left + control->m_rect.right) / 2, (control->m_rect.top + control->m_rect.bottom) / 2};
}

class ControlFramesTest : public ::testing::Test {
protected:
    ControlFramesTest()
    {
        m_host.controls = &m_set;
        m_host.about = &m_about;
        m_set.LoadControlImages();
        m_about.LoadImages();
    }

    void Click(const ImageButton* control)
    {
        // The centre is taken once, before the press, because opening a menu swaps its rectangle
        // for the panel's and would move the point before the release.
        const Point at = Centre(control);
        m_set.DispatchMouseDown(at.x, at.y);
        m_set.DispatchMouseUp(at.x, at.y);
    }

    void ExpectGolden(const std::string& name)
    {
        // The host repaints the background, the controls and then the panel, so a picture depends
        // on their present state and not on frames drawn by earlier presses.
        m_host.RenderFrame(false);
        support::ExpectGolden(m_host.BackBuffer(), name);
    }

    // Members are built from the top down and destroyed in reverse, so the backend and resources
    // exist before the controls load images and outlast them.
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    FakeControlsHost m_host;
    ControlSet m_set{m_host};
    AboutPanel m_about{m_host};
};

TEST_F(ControlFramesTest, TabsAndCornerButtonWithEveryMenuClosed) { ExpectGolden("menus_closed"); }

TEST_F(ControlFramesTest, EachOpenMenu)
{
    const struct {
        const MenuButton* menu;
        const char* golden;
    } cases[] = {
        {m_set.m_gameMenuButton, "game_menu"},
        {m_set.m_levelMenuButton, "level_menu"},
        {m_set.m_highScoreMenuButton, "highscore_menu"},
        {m_set.m_helpMenuButton, "help_menu"},
    };
    for (const auto& c : cases) {
        Click(c.menu);
        ASSERT_TRUE(c.menu->m_pressed);
        ExpectGolden(c.golden);
        // Closes the menu, so each picture starts from closed tabs and not from a switch between
        // two menus.
        m_set.DispatchMouseDown(120, 60);
    }
}

TEST_F(ControlFramesTest, BothPauseButtonsShowPlayWhilePaused)
{
    Click(m_set.m_cornerPauseToggle);
    ASSERT_TRUE(m_host.paused);
    // The second pause button is a child of the Game menu and shows only while that is open.
    Click(m_set.m_gameMenuButton);
    ExpectGolden("paused_game_menu");
}

TEST_F(ControlFramesTest, LevelThreeSelected)
{
    Click(m_set.m_levelMenuButton);
    Click(m_set.m_levelButton3);
    // Choosing a level closes the menu, so it is opened again to show the selection.
    Click(m_set.m_levelMenuButton);
    ExpectGolden("level3_selected");
}

TEST_F(ControlFramesTest, AboutPanelOverTheControls)
{
    Click(m_set.m_helpMenuButton);
    // The press reaches the host's ShowAbout, which shows the panel only because the fixture set
    // the host's about pointer.
    Click(m_set.m_aboutButton);
    ASSERT_TRUE(m_about.m_visible);
    ExpectGolden("about_panel");
}

}  // namespace
