// The main game window: a thin front end over the game flow. It owns the flow, every
// picture, the display and the back buffer, the high score lists, the controls and the two
// panels; at the first paint it loads what the first frame shows and, once that frame is
// shown, the rest and the lists over the loop's next turns; it draws the whole frame in
// RenderFrame (recorded, composed only where it changed, and the window gets only what
// changed) and routes presses. The rules themselves live in GameFlow.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/BoardCursor.h"
#include "app/BoardRenderer.h"
#include "app/GameFlow.h"
#include "app/GameView.h"
#include "controls/AboutPanel.h"
#include "controls/ControlSet.h"
#include "controls/ControlsHost.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiDisplay.h"
#include "gfx/CGapiSurface.h"
#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "scores/HighScoreEntry.h"
#include "scores/HighScorePanel.h"
#include "scores/HighScoreTable.h"
#include "scores/ScoresHost.h"

class GameDialog : public platform::Dialog, private GameView, private ControlsHost, private ScoresHost {
public:
    GameDialog();
    ~GameDialog() override;

    // The game's operations, as the controls and the outside call them.
    bool HandleBoardInput(std::int32_t x, std::int32_t y) { return m_flow.HandleBoardInput(x, y); }
    void NewGame() override { m_flow.NewGame(); }
    void Pause() override { m_flow.Pause(); }
    void Resume() override { m_flow.Resume(); }
    void RestartGame();
    void GameOver(bool timeUp) { m_flow.GameOver(timeUp); }
    void RunBonus() { m_flow.RunBonus(); }
    // Draws the whole frame and shows it: the back buffer is composed again where the frame
    // differs from the last one, the window gets the parts that differ from what it shows,
    // and nothing for an identical frame.
    void RenderFrame(bool noHighlights) override;

    // The whole frame as RenderFrame last composed it, before it went to the window.
    const CGapiSurface& ComposedFrame() const { return m_backBuffer; }
    const CGapiDisplay& Display() const { return m_display; }
    GameFlow& Flow() { return m_flow; }
    const GameFlow& Flow() const { return m_flow; }
    const BonusFall& Bonus() const { return m_flow.Bonus(); }
    std::uint32_t BestScore() const { return m_bestScore; }
    void SetBestScore(std::uint32_t score) { m_bestScore = score; }
    // The lists, opened (with the store) at the first call.
    HighScoreTable& HighScores();
    // Writes what waits of the lists, if they were ever opened.
    void FlushPendingScores(std::chrono::milliseconds wait);
    // Whether an entry of the lists waits to be written (the store was held).
    bool ScoresWaiting() const { return m_highScores && m_highScores->Waiting(); }
    ControlSet& Controls() { return m_controls; }
    HighScorePanel& HighScoreScreen() { return m_highScorePanel; }
    AboutPanel& About() { return m_aboutPanel; }
    HighScoreEntry& NameEntry() { return m_nameEntry; }
    const BoardCursor& Cursor() const { return m_cursor; }

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnSetFocus() override;
    void OnCommand(std::uint32_t id) override;
    void OnKeyDown(platform::GameKey key, bool repeat) override;
    void OnKeyUp(platform::GameKey key) override;
    std::optional<std::uint32_t> StepDue() const override { return m_flow.StepDue(); }
    void OnStep(std::uint32_t now) override { m_flow.Step(now); }

private:
    // GameView, and what the controls and the high score screen share of it.
    void PlaySlotSound(int slot) override;
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    std::uint32_t FrameMs() const override;
    void OfferHighScore(std::uint32_t score, std::uint32_t level) override;
    bool PanelShown() const override;

    // ControlsHost and ScoresHost.
    bool SoundOn() const override { return m_flow.SoundOn(); }
    void SetSoundOn(bool on) override { m_flow.SetSoundOn(on); }
    bool IsPaused() const override { return m_flow.IsPaused(); }
    bool IsGameOver() const override { return m_flow.IsOver(); }
    bool IsUntimed() const override { return m_flow.Bar().m_untimed; }
    void SelectLevel(std::uint32_t level) override;
    void StartTimeBar() override { m_flow.Bar().Start(); }
    void StopHintTimer() override { m_flow.HideHint(); }
    void ShowAbout() override;
    void ShowHighScores(std::uint32_t level) override;
    void Hold(std::uint32_t ms, std::function<void()> then) override { m_flow.Hold(ms, std::move(then)); }

    void OnEntryStored(std::uint32_t best);
    // What the first frame shows, at the first paint; the rest right after it is shown, or
    // at once when something needs it before that.
    void LoadFirstFrame();
    void LoadRest();
    void LoadRestPart(std::size_t part);
    // Draws the whole frame and shows it, as RenderFrame does, without loading the rest.
    void Compose(bool noHighlights);
    // The frame again, as it stands (a paint, the focus).
    void ShowAgain();
    static void OnLoadRestTimer(platform::WindowHandle window, std::uint32_t message, std::uint32_t id,
                                std::uint32_t time);
    // The window's own pictures from `first` up to `end` in their table's order.
    void LoadWindowPictures(std::size_t first, std::size_t end);
    Point ToLogical(std::int32_t x, std::int32_t y) const;
    // A press at a point of the logical screen, from the mouse or from a key.
    void PressAt(Point point);
    // The control that a key presses, or null for a key that presses none.
    ImageButton* ControlOfKey(platform::GameKey key) const;

    // Built in this order and released in reverse. The flow comes first: its board must
    // outlive everything that draws, and its timers enter the timer list before anything
    // that comes later in the window.
    GameFlow m_flow;
    CGapiSurface m_topStrip, m_leftStrip, m_rightStrip, m_statusBar;
    CGapiSurface m_letterG, m_letterA, m_letterM, m_letterE, m_letterO, m_letterV, m_letterR;
    CGapiSurface m_bonusImage, m_noMovesImage, m_timeUpImage;
    BoardRenderer m_boardRenderer;
    CGapiDisplay m_display;
    CGapiBitmapFont m_font;
    CGapiSurface m_backBuffer;
    bool m_firstPaint = true;
    static constexpr std::size_t kRestParts = 7;
    std::size_t m_restParts = 0;  // of the rest, how many parts are loaded
    std::optional<HighScoreTable> m_highScores;
    // The controls are built in their table's order, after the timers and the lists' keys,
    // and go before them.
    ControlSet m_controls{*this};
    HighScorePanel m_highScorePanel;
    AboutPanel m_aboutPanel{*this};
    std::uint32_t m_bestScore = 0;
    HighScoreEntry m_nameEntry{this};  // the name window of an ended game, beside this one
    bool m_restartAfterEntry = false;  // the outside restart came while the name window was open
    BoardCursor m_cursor;
    // The key whose press waits for its release, and where that release goes.
    platform::GameKey m_keyPressed = platform::GameKey::NoKey;
    Point m_keyPressPoint{};

    struct WindowPicture;
    struct GameOverLetter;
    static const WindowPicture kWindowPictures[];
    static const GameOverLetter kGameOverLetters[];
};
