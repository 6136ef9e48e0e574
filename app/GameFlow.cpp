#include "app/GameFlow.h"

#include <utility>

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
    const bool neighbour = selected != nullptr && hit != nullptr &&
                           (hit == selected->m_up || hit == selected->m_down || hit == selected->m_left ||
                            hit == selected->m_right);
    if (neighbour) {
        m_score.StartMove();
        m_swapStood = false;
        if (m_board.StartSwap(selected, hit)) {
            Queue([this] { return StepBoardMove(); });
            Queue([this] {
                m_swapStood = m_board.SwapStood();
                // Also after a swap that slid back: the board settles either way.
                m_board.StartDropAndRefill();
                return Next::Done;
            });
        } else {
            m_board.StartDropAndRefill();
        }
        Queue([this] { return StepBoardMove(); });
        Queue(&GameFlow::EndSwapInput);
        return true;
    }
    if (hit != nullptr && hit != selected && !m_pressConsumed) {
        m_selectedCell = hit;
        Play(kSoundClick);
    }

    m_view.RenderFrame(false);
    if (m_selectedCell != nullptr) return true;
    // The search after every input that leaves no selection keeps the hint current, and
    // ends the game right after the input that left no move.
    FindMove();
    if (!m_moveFound) GameOver(false);
    return true;
}

void GameFlow::EndSwapInput()
{
    m_pressConsumed = true;
    m_selectedCell = nullptr;
    m_lastSwapStood = m_swapStood;
    ShowFrame(false);
    // Once the frame has been shown.
    Queue([this] {
        if (m_swapStood) RestartHintTimer();
        FindMove();
        if (!m_moveFound) GameOver(false);
        return Next::Done;
    });
}

void GameFlow::RestartHintTimer()
{
    m_hintTimer.Stop();
    m_hintShown = false;
    m_hintTimer.Start();
}

std::optional<std::uint32_t> GameFlow::StepDue() const
{
    // A step that runs a loop of its own (the name entry) is not stepped again from inside it.
    if (m_stepping || m_steps.empty()) return std::nullopt;
    return m_due ? *m_due : platform::GetTickCount();
}

void GameFlow::Step(std::uint32_t now)
{
    m_now = now;
    m_stepping = true;
    while (!m_steps.empty() && (!m_due || static_cast<std::int32_t>(*m_due - now) <= 0)) {
        StepAction action = std::move(m_steps.front());
        m_steps.pop_front();
        m_due.reset();
        if (action() == Next::Again) m_steps.push_front(std::move(action));
        for (auto it = m_queuedByStep.rbegin(); it != m_queuedByStep.rend(); ++it) m_steps.push_front(std::move(*it));
        m_queuedByStep.clear();
    }
    // A deadline left from a move long over must not hold back the next one (tick counts
    // compare only within 24 days).
    if (m_steps.empty()) m_due.reset();
    m_stepping = false;
}

void GameFlow::Queue(StepAction action)
{
    if (m_stepping) {
        m_queuedByStep.push_back(std::move(action));
    } else {
        m_steps.push_back(std::move(action));
    }
}

void GameFlow::Queue(void (GameFlow::*action)())
{
    Queue([this, action] {
        (this->*action)();
        return Next::Done;
    });
}

void GameFlow::Hold(std::uint32_t ms, std::function<void()> then)
{
    Queue([this, ms] {
        m_due = m_now + ms;
        return Next::Done;
    });
    Queue([then = std::move(then)] {
        then();
        return Next::Done;
    });
}

void GameFlow::ShowFrame(bool noHighlights)
{
    m_view.RenderFrame(noHighlights);
    m_due = m_now + m_view.FrameMs();
}

GameFlow::Next GameFlow::StepBoardMove()
{
    if (!m_answering) {
        m_newsResult = m_board.Step(m_now);
        m_news.assign(m_board.Events().begin(), m_board.Events().end());
        m_nextNews = 0;
        m_answering = true;
    }
    while (m_nextNews < m_news.size()) {
        OnBoardEvent(m_news[m_nextNews++]);
        // The BONUS that a clearing started runs first; the rest of this step's news after it.
        if (!m_queuedByStep.empty()) return Next::Again;
    }
    m_answering = false;
    switch (m_newsResult) {
    case StepResult::Over:
        return Next::Done;
    case StepResult::Reported:
        return Next::Again;
    case StepResult::Frame:
        break;
    }
    ShowFrame(true);
    if (m_board.StepIsPaced()) *m_due += m_board.WaitBeforeStep(*m_due);
    return Next::Again;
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
    // A restart under a panel or a pause starts the bar's beat, but no tick could drain it yet.
    if (m_board.IsPaused() || m_view.PanelShown()) m_timeBar.Suspend();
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

void GameFlow::PanelOpened() { m_timeBar.Suspend(); }

void GameFlow::PanelClosed()
{
    if (!m_timeBar.m_untimed && !IsPaused() && !IsOver()) m_timeBar.Start();
}

bool GameFlow::TickOnlyRedraws() const { return m_board.IsPaused() || IsOver() || m_view.PanelShown(); }

void GameFlow::RunBonus()
{
    Play(kSoundBonus);
    m_board.ClearExplosions();
    m_score.ApplyBonus();
    // The picture shows at the top, still, and falls from the first step on.
    m_bonus.Start();
    Queue([this] {
        m_bonusTick = m_now;
        m_due = m_now + 1;
        return Next::Done;
    });
    Queue([this] { return StepBonusFall(); });
    Queue([this] {
        m_bonus.m_bonusY = BonusFall::kRestY;
        ShowFrame(false);
        return Next::Done;
    });
    // A completely new board; the swap whose clearing filled the bar finds nothing more.
    Queue([this] {
        m_board.Clear();
        ShowFrame(true);
        return Next::Done;
    });
    Queue([this] {
        m_board.FillWithoutPatterns();
        m_board.LayoutCells();
        m_bonus.m_bonusShown = false;
        ShowFrame(false);
        return Next::Done;
    });
}

GameFlow::Next GameFlow::StepBonusFall()
{
    m_bonus.Advance(m_now - m_bonusTick);
    m_bonusTick = m_now;
    ShowFrame(false);
    if (m_bonus.Resting()) return Next::Done;
    *m_due += 1;
    return Next::Again;
}

void GameFlow::GameOver(bool timeUp)
{
    // The end flags first: from here on a tick only redraws, even from inside the name entry.
    m_timeUp = timeUp;
    m_noMoreMoves = !timeUp;
    Play(kSoundGameOver);
    m_hintTimer.Stop();
    // Every tick from here on could only draw the same frame again; a new game starts it anew.
    m_timeBar.Stop();
    m_hintShown = false;
    m_board.SetPaused(false);
    Queue([this] {
        ShowFrame(false);
        return Next::Done;
    });
    Queue([this] {
        m_due = m_now + kGameOverPauseMs;
        return Next::Done;
    });
    Queue([this] {
        m_view.OfferHighScore(m_score.m_points, m_level);
        return Next::Done;
    });
}
