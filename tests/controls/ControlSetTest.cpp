// The seventeen controls together: their order and start, the menu walk of one press,
// the toggles, pause and level buttons, the actions, the help document, golden frames.
#include "controls/ControlSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FakeControlsHost.h"
#include "controls/HelpDocument.h"
#include "gfx/PngFile.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"
#include "res/SoundSlots.h"

namespace {

using Calls = std::vector<std::string>;

Point Centre(const ImageButton* control)
{
    return {(control->m_rect.left + control->m_rect.right) / 2, (control->m_rect.top + control->m_rect.bottom) / 2};
}

constexpr Point kOnTheBoard{120, 60};

// Presses go in as coordinates through the set's dispatcher, so hit tests and the walk take part
// in each result. Outcomes are read in three places: the controls' own flags, the host's log and
// the headless backend's records. The host's about pointer stays null here, so ShowAbout is only
// logged.
class ControlSetTest : public ::testing::Test {
protected:
    ControlSetTest()
    {
        // The queue is reached through free functions and so is not part of the fixture. Clearing
        // it here and in the destructor keeps a quit posted by one test from being seen by the
        // next.
        platform::ResetMessageQueue();
        m_host.controls = &m_set;
    }
    ~ControlSetTest() override { platform::ResetMessageQueue(); }

    bool Press(Point at) { return m_set.DispatchMouseDown(at.x, at.y); }
    // A menu's rectangle depends on its state, so the centre is worked out at the moment of the
    // press. A hidden control still has a rectangle, which lets a test aim at one and expect
    // false.
    bool PressOn(const ImageButton* control) { return Press(Centre(control)); }
    // The default position is good enough because a release ends the pressed look wherever it
    // happens.
    bool Release(Point at = {0, 0}) { return m_set.DispatchMouseUp(at.x, at.y); }
    // Press and release on a control, as a player clicks.
    void Click(const ImageButton* control)
    {
        PressOn(control);
        Release(Centre(control));
    }

    std::vector<const MenuButton*> Menus() const
    {
        return {m_set.m_gameMenuButton, m_set.m_levelMenuButton, m_set.m_highScoreMenuButton, m_set.m_helpMenuButton};
    }
    // The open menus (at most one is expected).
    std::vector<const MenuButton*> OpenMenus() const
    {
        // For a menu m_pressed means open. Gathering all open ones, in tab order, makes a second
        // open menu show up as a failed comparison, where a search for the first would hide it.
        std::vector<const MenuButton*> open;
        for (const MenuButton* menu : Menus()) {
            if (menu->m_pressed) open.push_back(menu);
        }
        return open;
    }
    std::vector<const ImageButton*> AllControls() const
    {
        std::vector<const ImageButton*> all;
        // The set keeps ownership; these pointers are good only while m_set lives.
        for (const auto& control : m_set.Controls()) all.push_back(control.get());
        return all;
    }
    std::vector<const ImageButton*> VisibleControls() const
    {
        std::vector<const ImageButton*> visible = AllControls();
        std::erase_if(visible, [](const ImageButton* c) { return !c->m_visible; });
        return visible;
    }
    std::size_t DirectClicks()
    {
        // A click is recognised by the address of its data, not by its content, so the lookup must
        // give the same storage the control played. The size check keeps an empty record from
        // matching should both pointers be null. The backend's list is not cleared between
        // presses, so counts add up over a test: a tab and then a level button make 2.
        const auto wave = platform::FindResource("WAVE", kClickWaveResource);
        return static_cast<std::size_t>(std::ranges::count_if(
            m_headless->Sounds(), [&](const auto& sound) { return sound.data == wave.data() && sound.size > 0; }));
    }

    // The controls hold on to the host, and the host and controls use the backend and resources,
    // so this order of declaration also gives the right order of destruction.
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    FakeControlsHost m_host;
    ControlSet m_set{m_host};
};

TEST_F(ControlSetTest, ControlsStandInTheirOrderWithTheirStartStates)
{
    // The order carries behaviour, since the walk follows it and tests visibility as it reaches
    // each control. The children stand before the four tabs, so a press reaches a child while its
    // menu is still open, and the press that opens a menu has already passed the children it
    // reveals.
    const std::vector<const ImageButton*> expected = {
        m_set.m_soundToggle,       m_set.m_exitButton,        m_set.m_newGameButton,     m_set.m_pauseToggle,
        m_set.m_cornerPauseToggle, m_set.m_levelButton1,      m_set.m_levelButton2,      m_set.m_levelButton3,
        m_set.m_highScoreButton1,  m_set.m_highScoreButton2,  m_set.m_highScoreButton3,  m_set.m_aboutButton,
        m_set.m_helpButton,        m_set.m_gameMenuButton,    m_set.m_levelMenuButton,   m_set.m_highScoreMenuButton,
        m_set.m_helpMenuButton,
    };
    EXPECT_EQ(AllControls(), expected);
    EXPECT_EQ(m_set.LevelButtons(),
              (std::vector<LevelButton*>{m_set.m_levelButton1, m_set.m_levelButton2, m_set.m_levelButton3}));

    // Five of the seventeen show at the start. The other twelve are the menus' children: 4 for
    // Game, 3 each for Level and High Score, 2 for Help.
    const std::vector<const ImageButton*> visible = {m_set.m_cornerPauseToggle, m_set.m_gameMenuButton,
                                                     m_set.m_levelMenuButton, m_set.m_highScoreMenuButton,
                                                     m_set.m_helpMenuButton};
    EXPECT_EQ(VisibleControls(), visible);
    for (const ImageButton* control : AllControls()) {
        // The one flag m_pressed has several meanings: on for the sound toggle, selected for a
        // level button, open for a menu, held down for an action button. That is why two controls
        // start with it set though nothing was pressed.
        const bool on = control == m_set.m_soundToggle || control == m_set.m_levelButton1;
        EXPECT_EQ(control->m_pressed, on) << "sound on and level 1 selected, everything else off and closed";
    }

    using Children = std::vector<ImageButton*>;
    // The child order is separate from the walk order: sound is last here but first in the set.
    // The corner pause button belongs to no menu, so it stays visible when they close.
    EXPECT_EQ(m_set.m_gameMenuButton->m_children,
              (Children{m_set.m_exitButton, m_set.m_newGameButton, m_set.m_pauseToggle, m_set.m_soundToggle}));
    EXPECT_EQ(m_set.m_levelMenuButton->m_children,
              (Children{m_set.m_levelButton1, m_set.m_levelButton2, m_set.m_levelButton3}));
    EXPECT_EQ(m_set.m_highScoreMenuButton->m_children,
              (Children{m_set.m_highScoreButton1, m_set.m_highScoreButton2, m_set.m_highScoreButton3}));
    EXPECT_EQ(m_set.m_helpMenuButton->m_children, (Children{m_set.m_aboutButton, m_set.m_helpButton}));
}

TEST_F(ControlSetTest, TabOpensItsMenuWithAClickAndTheNextPressClosesItSilently)
{
    MenuButton* game = m_set.m_gameMenuButton;
    EXPECT_TRUE(PressOn(game));
    EXPECT_TRUE(game->m_pressed);
    EXPECT_EQ(game->m_rect.top, 92) << "the panel's rectangle is in use while open";
    for (const ImageButton* child : game->m_children) EXPECT_TRUE(child->m_visible);
    EXPECT_EQ(DirectClicks(), 1u);
    EXPECT_TRUE(m_host.slotSounds.empty()) << "a tab clicks from the resource, not from the slot";
    Release();
    EXPECT_TRUE(game->m_pressed) << "a release never closes a menu";

    // This point lies on the Game tab itself. The press must close the menu and not open it again
    // in the same walk.
    EXPECT_TRUE(Press({27, 310}));
    EXPECT_FALSE(game->m_pressed);
    // The top edge goes back from the panel's 92 to the tab's 295, so presses between the two no
    // longer hit the menu.
    EXPECT_EQ(game->m_rect.top, 295);
    for (const ImageButton* child : game->m_children) EXPECT_FALSE(child->m_visible);
    EXPECT_EQ(DirectClicks(), 1u) << "closing plays no sound";
}

TEST_F(ControlSetTest, TabRowSplitsAtTheRightEdgeOfEachTab)
{
    // Each tab is tried near its left and right ends, so neighbours meet without a gap: x 54 still
    // opens Game and 55 opens Level. Edges are inclusive, so 240 and 320 hit although the last
    // pixel of the 240 by 320 buffer is at 239, 319. The misses lie one step above, right of and
    // below the row.
    const struct {
        Point at;
        const MenuButton* opens;
    } cases[] = {
        {{0, 295}, m_set.m_gameMenuButton},        {{54, 320}, m_set.m_gameMenuButton},
        {{55, 300}, m_set.m_levelMenuButton},      {{109, 300}, m_set.m_levelMenuButton},
        {{110, 300}, m_set.m_highScoreMenuButton}, {{184, 300}, m_set.m_highScoreMenuButton},
        {{185, 300}, m_set.m_helpMenuButton},      {{240, 320}, m_set.m_helpMenuButton},
        {{54, 294}, nullptr},                      {{241, 300}, nullptr},
        {{120, 321}, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Press(c.at), c.opens != nullptr) << c.at.x << "," << c.at.y;
        EXPECT_EQ(OpenMenus(), (c.opens ? std::vector<const MenuButton*>{c.opens} : std::vector<const MenuButton*>{}))
            << c.at.x << "," << c.at.y;
        // An open menu takes a press anywhere, so without this the rows that expect a miss would
        // return true.
        if (c.opens) Press(kOnTheBoard);
        ASSERT_TRUE(OpenMenus().empty());
    }
}

TEST_F(ControlSetTest, PressOnAnotherTabSwitchesMenusInOnePress)
{
    const struct {
        MenuButton* open;
        MenuButton* pressed;
    } cases[] = {
        {m_set.m_helpMenuButton, m_set.m_gameMenuButton},
        {m_set.m_gameMenuButton, m_set.m_helpMenuButton},
        {m_set.m_levelMenuButton, m_set.m_highScoreMenuButton},
        {m_set.m_highScoreMenuButton, m_set.m_levelMenuButton},
    };
    // The pairs run in both directions because the walk has a fixed order: with Help open and Game
    // pressed, the tab to open comes before the one to close; with Game open and Help pressed, it
    // comes after. Either way one menu must be left open.
    for (const auto& c : cases) {
        PressOn(c.open);
        ASSERT_TRUE(c.open->m_pressed);
        // The tab's rectangle, not the open panel over it, is where the player aims.
        const Point tab = {(c.pressed->m_rect.left + c.pressed->m_rect.right) / 2, 310};
        // The pressed menu is still closed, so the x comes from its tab, and 310 lies inside the
        // row that starts at 295.
        EXPECT_TRUE(Press(tab));
        EXPECT_EQ(OpenMenus(), std::vector<const MenuButton*>{c.pressed});
        for (const ImageButton* child : c.open->m_children) EXPECT_FALSE(child->m_visible);
        for (const ImageButton* child : c.pressed->m_children) EXPECT_TRUE(child->m_visible);
        Press(kOnTheBoard);
    }
}

TEST_F(ControlSetTest, WithAMenuOpenAPressElsewhereOnlyClosesIt)
{
    for (const MenuButton* menu : Menus()) {
        PressOn(menu);
        // Emptied for each menu, so a failure points at the menu whose closing press called the
        // game.
        m_host.calls.clear();
        EXPECT_TRUE(Press(kOnTheBoard)) << "taken, so it never reaches the board";
        EXPECT_TRUE(OpenMenus().empty());
        EXPECT_TRUE(m_host.calls.empty()) << "no game operation";
    }
    // A press on the open panel itself, away from every child, closes it too.
    PressOn(m_set.m_gameMenuButton);
    // Just inside the Game panel, whose top edge is 92.
    EXPECT_TRUE(Press({140, 95}));
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_TRUE(m_host.calls.empty());

    EXPECT_FALSE(Press(kOnTheBoard)) << "no menu open: the board's press";
    // The button keeps its rectangle while hidden, so this press lands on it and is refused for
    // its visibility alone.
    EXPECT_FALSE(PressOn(m_set.m_newGameButton)) << "a hidden child takes nothing";
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(ControlSetTest, NewStartsAGameAndClosesTheMenuInTheSamePress)
{
    PressOn(m_set.m_gameMenuButton);
    // Read after the tab's press, so only the button's own wait is measured. Time is the virtual
    // clock, which the host's Hold moves on by sleeping before it runs the rest of the action;
    // that is why exact equality can be expected.
    const std::uint32_t before = platform::GetTickCount();
    EXPECT_TRUE(PressOn(m_set.m_newGameButton));
    EXPECT_EQ(platform::GetTickCount() - before, 50u);
    EXPECT_EQ(m_host.calls, Calls{"NewGame"});
    // One entry only: the tab's click was played straight from the resource and is counted by
    // DirectClicks instead.
    EXPECT_EQ(m_host.slotSounds, std::vector<int>{kSoundClick});
    // The action, its wait and the closing are all complete when the press returns, before any
    // release.
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_FALSE(m_set.m_newGameButton->m_visible);
    EXPECT_TRUE(m_set.m_newGameButton->m_pressed) << "hidden in its pressed look until the release";
    Release();
    EXPECT_FALSE(m_set.m_newGameButton->m_pressed);
}

TEST_F(ControlSetTest, SwitchingTheSoundOffClicksAndSwitchingItOnIsSilent)
{
    PressOn(m_set.m_gameMenuButton);  // sound on: the tab clicks
    std::uint32_t before = platform::GetTickCount();
    EXPECT_TRUE(PressOn(m_set.m_soundToggle));
    EXPECT_EQ(platform::GetTickCount() - before, 100u);
    EXPECT_EQ(m_host.calls, Calls{"SetSoundOn off"});
    EXPECT_FALSE(m_set.m_soundToggle->m_pressed);
    EXPECT_EQ(DirectClicks(), 2u) << "the tab and the switch going off";
    Release();
    EXPECT_FALSE(m_set.m_soundToggle->m_pressed) << "a toggle keeps its state over the release";

    // The toggle's press closed the menu and hid the toggle, so the menu has to be opened again
    // before the second press.
    PressOn(m_set.m_gameMenuButton);  // sound off: silent
    before = platform::GetTickCount();
    PressOn(m_set.m_soundToggle);
    EXPECT_EQ(platform::GetTickCount() - before, 100u);
    // The log still holds the first call, so the whole sequence is compared.
    EXPECT_EQ(m_host.calls, (Calls{"SetSoundOn off", "SetSoundOn on"}));
    EXPECT_TRUE(m_set.m_soundToggle->m_pressed);
    // Still 2: neither the tab, pressed while the sound was off, nor the switch back on added a
    // click.
    EXPECT_EQ(DirectClicks(), 2u);
    EXPECT_TRUE(m_host.slotSounds.empty());
}

TEST_F(ControlSetTest, PauseButtonsPauseAndResumeWithTheirWait)
{
    const std::uint32_t start = platform::GetTickCount();
    EXPECT_TRUE(PressOn(m_set.m_cornerPauseToggle));
    EXPECT_EQ(platform::GetTickCount() - start, 50u);
    Release();
    // The first press set the host's paused state, and the same button now reads it and resumes.
    EXPECT_TRUE(PressOn(m_set.m_cornerPauseToggle));
    Release();
    EXPECT_EQ(m_host.calls, (Calls{"Pause", "Resume"}));

    // With a menu open the corner button still works, and the menu closes.
    PressOn(m_set.m_levelMenuButton);
    EXPECT_TRUE(PressOn(m_set.m_cornerPauseToggle));
    EXPECT_TRUE(OpenMenus().empty());
    Release();

    PressOn(m_set.m_gameMenuButton);
    // The corner button paused and the menu's button resumes. Both act on the host's paused state,
    // so a pause made with one can be ended with the other.
    EXPECT_TRUE(PressOn(m_set.m_pauseToggle));
    EXPECT_TRUE(OpenMenus().empty());
    Release();
    EXPECT_EQ(m_host.calls, (Calls{"Pause", "Resume", "Pause", "Resume"}));
    // The paused state lives in the host; the buttons' own flags only show the press and are clear
    // after the release.
    EXPECT_FALSE(m_set.m_pauseToggle->m_pressed);
    EXPECT_FALSE(m_set.m_cornerPauseToggle->m_pressed);
}

// A press draws a frame only where a look changes: a press the tabs miss draws none of
// theirs, and what a held press changed shows while the button is still held down, once.
TEST_F(ControlSetTest, APressDrawsOnlyTheFramesOfWhatItChanged)
{
    struct Case {
        const char* press;
        std::function<bool()> act;  // the cases run in order, each in the state the last left
        int frames;  // before the release
        bool taken;
    };
    // The presses are stored as functions because the table is filled before the loop starts.
    // Direct calls here would run all of them before the first frame count is taken.
    const Case cases[] = {
        {"on the board, with every menu closed", [this] { return Press({120, 150}); }, 0, false},
        {"on a tab: it opens", [this] { return PressOn(m_set.m_levelMenuButton); }, 1, true},
        {"anywhere with a menu open: it closes", [this] { return Press({120, 150}); }, 1, true},
        // The pressed look, then the Play picture after the wait.
        {"on the corner pause", [this] { return PressOn(m_set.m_cornerPauseToggle); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // The host counts frames over the whole test, so each case compares the difference.
        const int before = m_host.frames;
        EXPECT_EQ(c.act(), c.taken);
        EXPECT_EQ(m_host.frames - before, c.frames);
    }
    // The corner press is the last case and nothing has been released yet, so both the new state
    // and the held look can be seen together.
    EXPECT_TRUE(m_host.paused);
    EXPECT_TRUE(m_set.m_cornerPauseToggle->m_pressed) << "still held: the frame came before the release";
    Release();
}

TEST_F(ControlSetTest, PauseButtonAfterTheGameEndedOnlyShowsItsPressAndClicks)
{
    // Both values of paused are tried because that state normally decides between Pause and
    // Resume; once the game is over neither may be called.
    for (const bool paused : {false, true}) {
        m_host.gameOver = true;
        m_host.paused = paused;
        // Only the sounds are cleared between rounds. The call log is left alone because it must
        // stay empty through both.
        m_host.slotSounds.clear();
        EXPECT_TRUE(PressOn(m_set.m_cornerPauseToggle));
        EXPECT_TRUE(m_set.m_cornerPauseToggle->m_pressed);
        EXPECT_EQ(m_host.slotSounds, std::vector<int>{kSoundClick});
        EXPECT_TRUE(m_host.calls.empty());
        EXPECT_EQ(m_host.paused, paused);
        Release();
        EXPECT_FALSE(m_set.m_cornerPauseToggle->m_pressed);
    }
}

TEST_F(ControlSetTest, ChoosingALevelSelectsItAloneAndStartsAGameBeforeTheMenuCloses)
{
    bool menuOpenAtNewGame = false;
    // The host runs this hook while the press is still being handled, so it sees the menu as it is
    // at that moment; after the press returns the menu is already closed. It refers to a local
    // variable and may run only while this test does.
    m_host.onCall = [&](const std::string& call) {
        if (call == "NewGame") menuOpenAtNewGame = m_set.m_levelMenuButton->m_pressed;
    };
    PressOn(m_set.m_levelMenuButton);
    EXPECT_TRUE(PressOn(m_set.m_levelButton3));
    // The level is selected before the new game begins, and this order is part of what is checked.
    EXPECT_EQ(m_host.calls, (Calls{"SelectLevel 3", "NewGame"}));
    EXPECT_TRUE(menuOpenAtNewGame);
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_EQ(DirectClicks(), 2u) << "the tab and the level button";
    EXPECT_TRUE(m_host.slotSounds.empty());
    Release();
    // Level 1 was selected at the start, so choosing level 3 has to clear a button that the press
    // did not touch.
    EXPECT_FALSE(m_set.m_levelButton1->m_pressed);
    EXPECT_FALSE(m_set.m_levelButton2->m_pressed);
    EXPECT_TRUE(m_set.m_levelButton3->m_pressed) << "the selection outlasts the release";
}

TEST_F(ControlSetTest, ChoosingTheSelectedLevelAgainKeepsItAndStartsANewGame)
{
    PressOn(m_set.m_levelMenuButton);
    PressOn(m_set.m_levelButton1);
    Release();
    EXPECT_EQ(m_host.calls, (Calls{"SelectLevel 1", "NewGame"})) << "the best score is loaded again";
    // A level button is no toggle: a second press leaves its flag set, where the sound toggle
    // would have switched off.
    EXPECT_TRUE(m_set.m_levelButton1->m_pressed);
    EXPECT_FALSE(m_set.m_levelButton2->m_pressed);
    EXPECT_FALSE(m_set.m_levelButton3->m_pressed);
    EXPECT_EQ(DirectClicks(), 2u);
}

TEST_F(ControlSetTest, HighScoreButtonsOpenTheirLevelsList)
{
    const HighScoreButton* buttons[] = {m_set.m_highScoreButton1, m_set.m_highScoreButton2, m_set.m_highScoreButton3};
    Calls expected;
    for (const HighScoreButton* button : buttons) {
        // Each choice closes the menu and hides the buttons, so it is opened anew on every pass.
        PressOn(m_set.m_highScoreMenuButton);
        const std::uint32_t before = platform::GetTickCount();
        EXPECT_TRUE(PressOn(button));
        EXPECT_EQ(platform::GetTickCount() - before, 50u);
        Release();
        expected.push_back("ShowHighScores " + std::to_string(button->m_levelNumber));
        EXPECT_TRUE(OpenMenus().empty());
    }
    EXPECT_EQ(m_host.calls, expected);
    // The loop takes the expected number from the button itself and would accept wrong numbering.
    // This fixed text ties the last button to level 3.
    EXPECT_EQ(m_host.calls.back(), "ShowHighScores 3");
}

TEST_F(ControlSetTest, AboutShowsThePanelAfterItsWait)
{
    PressOn(m_set.m_helpMenuButton);
    const std::uint32_t before = platform::GetTickCount();
    EXPECT_TRUE(PressOn(m_set.m_aboutButton));
    EXPECT_EQ(platform::GetTickCount() - before, 50u);
    // The fixture has no About panel, so the call in the log is the evidence.
    EXPECT_EQ(m_host.calls, Calls{"ShowAbout"});
    EXPECT_TRUE(OpenMenus().empty());
}

TEST_F(ControlSetTest, ExitPostsTheQuitWithStatusZeroAfterItsWait)
{
    PressOn(m_set.m_gameMenuButton);
    // The check after the press means something only if no quit was waiting before it.
    ASSERT_FALSE(platform::QuitPosted());
    const std::uint32_t before = platform::GetTickCount();
    EXPECT_TRUE(PressOn(m_set.m_exitButton));
    EXPECT_TRUE(platform::QuitPosted());
    EXPECT_EQ(platform::QuitExitCode(), 0);
    EXPECT_EQ(platform::GetTickCount() - before, 100u);
    EXPECT_EQ(m_host.slotSounds, std::vector<int>{kSoundClick});
    // Leaving goes through the message queue alone and calls no operation of the game.
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(ControlSetTest, PressesInAnyOrderLeaveNoActionButtonPressedAfterARelease)
{
    // Two presses without a release, a child hidden between press and release, presses on
    // hidden controls, a release with nothing pressed.
    Release({5, 5});
    PressOn(m_set.m_gameMenuButton);
    PressOn(m_set.m_exitButton);  // hidden with the menu's close, in its pressed look
    // Drops the quit that the Exit press posted, so the walk goes on with an empty queue.
    platform::ResetMessageQueue();
    PressOn(m_set.m_gameMenuButton);
    PressOn(m_set.m_newGameButton);
    PressOn(m_set.m_cornerPauseToggle);
    PressOn(m_set.m_helpMenuButton);
    // Help is open at this point, so this press switches menus without a release in between.
    PressOn(m_set.m_highScoreMenuButton);
    PressOn(m_set.m_highScoreButton2);
    Press(kOnTheBoard);
    // Outside the 240 by 320 screen, so no control can owe its release to being under the pointer.
    Release({300, 400});

    // Nine of the seventeen. The sound toggle, the level buttons and the tabs are left out because
    // their flag is a lasting state that a release must not clear.
    const ImageButton* momentary[] = {m_set.m_exitButton,       m_set.m_newGameButton,    m_set.m_pauseToggle,
                                      m_set.m_cornerPauseToggle, m_set.m_highScoreButton1, m_set.m_highScoreButton2,
                                      m_set.m_highScoreButton3,  m_set.m_aboutButton,      m_set.m_helpButton};
    for (const ImageButton* control : momentary) EXPECT_FALSE(control->m_pressed);
    EXPECT_LE(OpenMenus().size(), 1u);
}

// Index with the document in various places. Each case runs in a fresh empty folder of
// its own as the current folder; `installed` is the folder list tried after it.
class HelpDocumentTest : public ControlSetTest {
protected:
    HelpDocumentTest()
        : m_root(std::filesystem::temp_directory_path() /
                 ("corvalen-help-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          m_previous(std::filesystem::current_path())
    {
        // The folder name holds the process id and the test's name, so tests running side by side
        // do not meet. Anything left under the same name is removed first, since a stray document
        // would change which copy is found.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "current");
        std::filesystem::current_path(m_root / "current");
    }
    ~HelpDocumentTest() override
    {
        // The current folder belongs to the whole process, so it is put back for later tests, and
        // this comes before the deletion because it lies inside the tree being removed.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }

    static void Touch(const std::filesystem::path& file)
    {
        // A bare file name has no parent part, so for a document in the current folder there is
        // nothing to create.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the function returns.
        std::ofstream(file) << "<html></html>\n";
    }

    // Presses Index in the open Help menu; returns what was opened.
    std::vector<std::filesystem::path> PressIndex(std::vector<std::filesystem::path> installed)
    {
        // Replaces the button's own folder list, so a copy installed on the machine cannot affect
        // the result.
        m_set.m_helpButton->m_installedFolders = std::move(installed);
        PressOn(m_set.m_helpMenuButton);
        EXPECT_TRUE(PressOn(m_set.m_helpButton));
        Release();
        // The backend records the paths it is asked to open; an empty list means the search found
        // nothing.
        return m_headless->Documents();
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

TEST_F(HelpDocumentTest, MissingEverywhereOpensNothingSaysSoInOneLineAndTheGameGoesOn)
{
    const std::uint32_t before = platform::GetTickCount();
    ::testing::internal::CaptureStderr();
    // Neither folder exists. The message must name them in the order they were tried, joined by a
    // comma and a space.
    EXPECT_TRUE(PressIndex({m_root / "nowhere", m_root / "empty"}).empty());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "corvalen: cannot open the help document Corvalenhelp.htm: it is neither in the current folder nor in " +
                       (m_root / "nowhere").string() + ", " + (m_root / "empty").string() + "\n");
    // The wait passes even when there is no document to open.
    EXPECT_EQ(platform::GetTickCount() - before, 50u);
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_FALSE(m_set.m_helpButton->m_pressed);
}

TEST_F(HelpDocumentTest, TheCurrentFolderWinsByItsBareName)
{
    Touch(std::filesystem::path(kHelpDocumentName));
    Touch(m_root / "installed" / kHelpDocumentName);
    // The result is compared with the bare name, so a full path to the same file would fail.
    EXPECT_EQ(PressIndex({m_root / "installed"}), std::vector<std::filesystem::path>{kHelpDocumentName});
}

TEST_F(HelpDocumentTest, OtherwiseTheFirstInstalledCopyOpens)
{
    // Spaces and letters outside ASCII must come through the search unchanged.
    const std::filesystem::path odd = m_root / "Spiele mit Ä und ö" / "doc";
    Touch(odd / kHelpDocumentName);
    Touch(m_root / "later" / kHelpDocumentName);
    // A folder that only has the document's name is no document.
    std::filesystem::create_directories(std::filesystem::path(kHelpDocumentName));
    // The first folder is missing, the second has a copy and so does the third: the search skips
    // the first and stops at the second.
    EXPECT_EQ(PressIndex({m_root / "missing", odd, m_root / "later"}),
              std::vector<std::filesystem::path>{odd / kHelpDocumentName});
}

TEST(InstalledHelpFolders, StartBesideTheRunningProgram)
{
    const std::vector<std::filesystem::path> folders = InstalledHelpFolders();
    // Entries 0 and 1 are read next, so a shorter list has to stop the test here. No exact size is
    // asked for, because equal folders are listed once.
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], std::filesystem::canonical("/proc/self/exe").parent_path());
    // The expected path is tidied as text alone, so the folder need not exist where the tests run.
    EXPECT_EQ(folders[1], (folders[0] / kHelpFolderFromGame).lexically_normal());
    EXPECT_EQ(folders.back(), std::filesystem::path(kInstalledHelpFolder));
}

// A package unpacked into a scratch root, or an install moved elsewhere, finds its own help
// from where its executable lies; the configured prefix's folder comes last.
TEST(InstalledHelpFolders, FollowTheInstalledLayoutFromTheExecutable)
{
    const std::filesystem::path root = "/tmp/unpacked root";
    // Joining an absolute path to another discards the left side. Dropping the leading slash with
    // relative_path keeps the folder under the unpacked root.
    const std::filesystem::path games = root / std::filesystem::path(kInstalledGameFolder).relative_path();
    const std::vector<std::filesystem::path> folders = InstalledHelpFolders(games / "corvalen");
    const std::vector<std::filesystem::path> expected{
        games, root / std::filesystem::path(kInstalledHelpFolder).relative_path(), kInstalledHelpFolder};
    // Order matters because the first folder with a copy wins: beside the executable, then the
    // help folder under the same root, then the configured one.
    EXPECT_EQ(folders, expected);
    // In place, the second and third are the same folder, tried once.
    EXPECT_EQ(InstalledHelpFolders(std::filesystem::path(kInstalledGameFolder) / "corvalen"),
              (std::vector<std::filesystem::path>{kInstalledGameFolder, kInstalledHelpFolder}));
}

// Not under share/doc, which dpkg may be told not to install.
TEST(InstalledHelpFolders, TheHelpFolderIsTheGamesOwnDataNotItsDocumentation)
{
    const std::filesystem::path help(kInstalledHelpFolder);
    EXPECT_EQ(help.filename(), "corvalen");
    // A path is walked part by part, so only a folder named exactly doc fails; a longer name that
    // contains those letters would pass.
    for (const std::filesystem::path& part : help) EXPECT_NE(part, "doc") << help;
}

}  // namespace
