#include "app/GameFlow.h"

#include "app/Layout.h"
#include "platform/Clock.h"
#include "res/SoundSlots.h"

GameFlow::GameFlow(GameView& view) : m_view(view), m_hintTimer(kHintPeriod, &GameFlow::OnHintTimer, this)
{
    m_score.SetHost(this);
    m_score.SetTimeBar(&m_timeBar);
    m_timeBar.SetHost(this);
    m_score.m_textRect = layout::kScoreBox;
    m_timeBar.m_x = layout::kTimeBarX;
    m_timeBar.m_y = layout::kTimeBarY;

    m_board.FillWithoutPatterns();
    FindMove();
}

// The timers stop as they go.
GameFlow::~GameFlow() = default;

void GameFlow::Play(int slot)
{
    if (m_soundOn) m_view.PlaySlotSound(slot);
}

void GameFlow::FindMove() { m_moveFound = m_board.FindMove(&m_hintCellA, &m_hintCellB); }

void GameFlow::PressBoard(std::int32_t x, std::int32_t y)
{
    if (HandleBoardInput(x, y)) return;
    if (m_board.IsPaused()) {
        Resume();
    } else {
        // The new board shows with the release.
        NewGame();
    }
    m_pressConsumed = true;
}

bool GameFlow::HandleBoardInput(std::int32_t x, std::int32_t y)
{
    if (IsOver() || m_board.IsPaused()) return false;

    Cell* hit = m_board.CellAt(x, y);
    Cell* selected = m_selectedCell;
    bool swapped = false;
    const bool neighbour = selected != nullptr && hit != nullptr &&
                           (hit == selected->m_up || hit == selected->m_down || hit == selected->m_left ||
                            hit == selected->m_right);
    if (neighbour) {
        m_score.StartMove();
        if (m_board.StartSwap(selected, hit)) {
            RunBoardMove();
            swapped = m_board.SwapStood();
        }
        // Also after a swap that slid back: the board settles either way.
        m_board.StartDropAndRefill();
        RunBoardMove();
        m_pressConsumed = true;
        m_selectedCell = nullptr;
        m_lastSwapStood = swapped;
    } else if (hit != nullptr && hit != selected && !m_pressConsumed) {
        m_selectedCell = hit;
        Play(kSoundClick);
    }

    m_view.RenderFrame(false);
    if (swapped) RestartHintTimer();
    if (m_selectedCell != nullptr) return true;
    // The search after every input that leaves no selection keeps the hint current, and
    // ends the game right after the input that left no move.
    FindMove();
    if (!m_moveFound) GameOver(false);
    return true;
}

void GameFlow::RestartHintTimer()
{
    m_hintTimer.Stop();
    m_hintShown = false;
    m_hintTimer.Start();
}

void GameFlow::RunBoardMove()
{
    for (;;) {
        const StepResult result = m_board.Step(platform::GetTickCount());
        for (const BoardEvent& event : m_board.Events()) OnBoardEvent(event);
        if (result == StepResult::Over) return;
        if (result != StepResult::Frame) continue;
        m_view.RenderFrame(true);
        if (!m_board.StepIsPaced()) continue;
        if (const std::uint32_t wait = m_board.WaitBeforeStep(platform::GetTickCount()); wait != 0) {
            platform::Sleep(wait);
        }
    }
}

void GameFlow::OnBoardEvent(const BoardEvent& event)
{
    if (event.kind == BoardEvent::Kind::Cleared) {
        m_score.AddClear(event.cells);
        return;
    }
    switch (event.sound) {
    case BoardSound::Click: Play(kSoundClick); break;
    case BoardSound::SwapBack: Play(kSoundSwapBack); break;
    case BoardSound::Landing: Play(kSoundLanding); break;
    case BoardSound::Explosion: Play(kSoundExplosion); break;
    }
}

void GameFlow::ReplaceBoard()
{
    m_board.Clear();
    m_view.RenderFrame(true);
    m_board.FillWithoutPatterns();
}

void GameFlow::StartGame(bool clearPause, std::uint32_t step2, std::uint32_t step3)
{
    ReplaceBoard();
    if (clearPause) m_board.SetPaused(false);
    m_board.LayoutCells();
    m_score.Reset();
    m_timeBar.m_untimed = m_level == 1;
    if (m_level == 2) m_timeBar.m_step = step2;
    if (m_level == 3) m_timeBar.m_step = step3;
    m_timeBar.Restart();
    m_hintShown = false;
    if (m_level == 1) m_timeBar.Stop();
    RestartHintTimer();
    // A board without a move ends the game at the next input.
    FindMove();
    m_timeUp = false;
    m_noMoreMoves = false;
}

void GameFlow::NewGame() { StartGame(true, 3, 5); }

void GameFlow::RestartGame() { StartGame(false, 2, 3); }

void GameFlow::HideHint()
{
    m_hintTimer.Stop();
    m_hintShown = false;
}

void GameFlow::Pause()
{
    HideHint();
    m_timeBar.Stop();
    m_board.SetPaused(true);
}

void GameFlow::Resume()
{
    m_hintTimer.Start();
    if (!m_timeBar.m_untimed) m_timeBar.Start();
    m_board.SetPaused(false);
}

void GameFlow::OnHintTimer(platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t)
{
    // This frame still shows no hint; the next one does.
    m_view.RenderFrame(false);
    m_hintShown = true;
}

bool GameFlow::TickOnlyRedraws() const { return m_board.IsPaused() || IsOver() || m_view.PanelShown(); }

void GameFlow::RunBonus()
{
    Play(kSoundBonus);
    m_board.ClearExplosions();
    m_score.ApplyBonus();
    m_view.RunBonusFall();
    // A completely new board; the swap whose clearing filled the bar finds nothing more.
    ReplaceBoard();
    m_board.LayoutCells();
    m_view.HideBonus();
    m_view.RenderFrame(false);
}

void GameFlow::GameOver(bool timeUp)
{
    // The end flags first: from here on a tick only redraws, even from inside the name entry.
    m_timeUp = timeUp;
    m_noMoreMoves = !timeUp;
    Play(kSoundGameOver);
    m_hintTimer.Stop();
    m_hintShown = false;
    m_board.SetPaused(false);
    m_view.RenderFrame(false);
    platform::Sleep(500);
    m_view.OfferHighScore(m_score.m_points, m_level);
}
