// The main game window: a thin front end over the game flow. It owns the flow, every
// picture, the display and the back buffer; it loads at the first paint, draws the whole
// frame in RenderFrame and routes presses. The rules themselves live in GameFlow.
#pragma once

#include <cstdint>

#include "app/BonusFall.h"
#include "app/GameFlow.h"
#include "app/GameView.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiDisplay.h"
#include "gfx/CGapiSurface.h"
#include "platform/Dialog.h"

class GameDialog : public platform::Dialog, private GameView {
public:
    GameDialog();
    ~GameDialog() override;

    // The game's operations, as the controls and the outside call them.
    bool HandleBoardInput(std::int32_t x, std::int32_t y) { return m_flow.HandleBoardInput(x, y); }
    void NewGame() { m_flow.NewGame(); }
    void Pause() { m_flow.Pause(); }
    void Resume() { m_flow.Resume(); }
    void RestartGame();
    void GameOver(bool timeUp) { m_flow.GameOver(timeUp); }
    void RunBonus() { m_flow.RunBonus(); }
    // Draws the whole frame into the back buffer and shows it.
    void RenderFrame(bool noHighlights) override;

    GameFlow& Flow() { return m_flow; }
    const GameFlow& Flow() const { return m_flow; }
    const BonusFall& Bonus() const { return m_bonus; }
    std::uint32_t BestScore() const { return m_bestScore; }
    void SetBestScore(std::uint32_t score) { m_bestScore = score; }

protected:
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t keyFlags, std::int32_t x, std::int32_t y) override;
    void OnSetFocus() override;
    void OnCommand(std::uint32_t id) override;

private:
    // GameView.
    void PlaySlotSound(int slot) override;
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }
    void RunBonusFall() override;
    void HideBonus() override { m_bonus.m_bonusShown = false; }
    void OfferHighScore(std::uint32_t score, std::uint32_t level) override;
    bool PanelShown() const override;

    void LoadResources();
    Point ToLogical(std::int32_t x, std::int32_t y) const;

    // Built in this order and released in reverse. The flow comes first: its board must
    // outlive everything that draws, and its timers enter the timer list before anything
    // that comes later in the window.
    GameFlow m_flow;
    CGapiSurface m_topStrip, m_leftStrip, m_rightStrip, m_statusBar;
    CGapiSurface m_letterG, m_letterA, m_letterM, m_letterE, m_letterO, m_letterV, m_letterR;
    CGapiSurface m_bonusImage, m_noMovesImage, m_timeUpImage;
    CGapiDisplay m_display;
    CGapiBitmapFont m_font;
    CGapiSurface m_backBuffer;
    bool m_firstPaint = true;
    BonusFall m_bonus;
    std::uint32_t m_bestScore = 0;

    struct WindowPicture;
    struct GameOverLetter;
    static const WindowPicture kWindowPictures[];
    static const GameOverLetter kGameOverLetters[];
};

// The one game window, for the board, timers and controls to reach; null when none exists.
extern GameDialog* g_mainWindow;
