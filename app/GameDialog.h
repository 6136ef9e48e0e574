// The main game window: it owns the board, the score, the time bar, every picture, the
// display and the timers, and runs the game flow above the board in its message handlers.
// There is no game loop: every change ends in RenderFrame, which draws the whole frame.
#pragma once

#include <cstdint>

#include "app/GameHost.h"
#include "app/GameTimer.h"
#include "app/ScoreCounter.h"
#include "app/TimeBar.h"
#include "board/Board.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiDisplay.h"
#include "gfx/CGapiSurface.h"
#include "platform/Dialog.h"

class GameDialog : public platform::Dialog, public BoardHost, public GameHost {
public:
    static constexpr std::uint32_t kHintPeriod = 30000;

    GameDialog();
    ~GameDialog() override;

    // The board's and the time bar's window.
    void StartMove() override { m_score.StartMove(); }
    void AddClear(std::uint32_t cells) override { m_score.AddClear(cells); }
    bool SoundOn() const override { return m_soundOn; }
    void PlaySlotSound(int slot) override;
    void RenderFrame(bool noHighlights) override;
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    void RunBonus() override;
    void GameOver(bool timeUp) override;
    bool TickOnlyRedraws() const override;

    // The selection and swap rule; false when the game is paused or over.
    bool HandleBoardInput(std::int32_t x, std::int32_t y);
    void NewGame();
    void Pause();
    void Resume();
    // The outside restart command: a new game that keeps the pause and drains slower.
    void RestartGame();
    void OnHintTimer(platform::WindowHandle window, std::uint32_t message, std::uint32_t eventId,
                     std::uint32_t time);

    // Members in the order they are built.
    Board m_board;
    Cell* m_selectedCell = nullptr;
    ScoreCounter m_score;
    TimeBar m_timeBar;
    CGapiSurface m_topStrip, m_leftStrip, m_rightStrip, m_statusBar;
    CGapiSurface m_letterG, m_letterA, m_letterM, m_letterE, m_letterO, m_letterV, m_letterR;
    CGapiSurface m_bonusImage, m_noMovesImage, m_timeUpImage;
    Cell* m_hintCellA = nullptr;
    Cell* m_hintCellB = nullptr;
    bool m_hintShown = false;
    bool m_timeUp = false;
    bool m_noMoreMoves = false;
    CGapiDisplay m_display;
    CGapiBitmapFont m_font;
    CGapiSurface m_backBuffer;
    bool m_firstPaint = true;
    CallbackTimer<GameDialog> m_hintTimer;
    std::uint32_t m_level = 1;
    bool m_soundOn = true;
    double m_bonusVelocity = 0.0;
    double m_bonusY = 0.0;
    bool m_bonusShown = false;
    std::uint32_t m_bestScore = 0;
    bool m_pressConsumed = false;

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnSetFocus() override;
    void OnCommand(std::uint32_t id) override;

private:
    void LoadResources();
    // Takes every shape off the board and fills it anew without patterns.
    void ReplaceBoard();
    // Starts a game at m_level; `step2` and `step3` are the drains of levels 2 and 3.
    void StartGame(bool clearPause, std::uint32_t step2, std::uint32_t step3);
    void RestartHintTimer();
    Point ToLogical(std::int32_t x, std::int32_t y) const;
};

// The one game window, for the board, timers and controls to reach; null when none exists.
extern GameDialog* g_mainWindow;
