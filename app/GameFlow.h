// The game's rules above the board: selection and swap input, new games and the outside
// restart, pause and resume, the hint, the BONUS and the end of a game, with the time bar,
// the score and the hint timer that drive them. The window and the replay driver both run
// the game through this one class; it shows itself only through its GameView.
//
// What takes time (a move's slides, explosions and drops, the BONUS fall, the pause before
// a game's end is offered to the lists, a button's pressed look) is a queue of steps with
// deadlines: an operation that starts one returns at once, and the front end's loop calls
// Step at StepDue until nothing is left. Every frame shown by a step costs one refresh of the
// view before the next step; meanwhile the loop takes no input and fires no timer, so input
// that comes during a move is handled after it, in order.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/BonusFall.h"
#include "app/GameHost.h"
#include "app/GameTimer.h"
#include "app/GameView.h"
#include "app/ScoreCounter.h"
#include "app/TimeBar.h"
#include "board/Board.h"

class GameFlow final : public GameHost {
public:
    static constexpr std::uint32_t kHintPeriod = 30000;

    // Builds the first game: level 1, untimed, a full board without patterns, its move
    // found; no timer runs until the first successful swap, a new game or a resume.
    explicit GameFlow(GameView& view);
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // A press starts unconsumed; a panel or control that takes it consumes it, so that the
    // drag which follows selects nothing.
    void BeginPress() { m_pressConsumed = false; }
    void ConsumePress() { m_pressConsumed = true; }
    // A press that no panel or control took: board input; on a paused game a resume, on an
    // ended one a new game.
    void PressBoard(std::int32_t x, std::int32_t y);
    // The selection and swap rule; false when the game is paused or over.
    bool HandleBoardInput(std::int32_t x, std::int32_t y);

    void NewGame();
    // The outside restart command: a new game that keeps the pause and drains slower.
    void RestartGame();
    void Pause();
    void Resume();
    // The level for the next new game (the level buttons start one at once).
    void SetLevel(std::uint32_t level) { m_level = level; }
    void SetSoundOn(bool on) { m_soundOn = on; }
    // Stops the hint timer and takes a hint already shown off the board: a panel that opens
    // over the game, like a pause, leaves no hint behind until the next restart of the timer.
    void HideHint();
    // A panel (About, high scores) now lies over the game, or the last one has gone: under it
    // the time bar's timer fires no tick (one could only redraw) but keeps its beat, and once
    // it has gone a timed game that runs goes on with that beat.
    void PanelOpened();
    void PanelClosed();
    void OnHintTimer(platform::WindowHandle window, std::uint32_t message, std::uint32_t eventId,
                     std::uint32_t time);

    // The loop's half: when the next step is due (nothing: nothing moves), and the step, run
    // at `now`, a tick count at or after that deadline.
    std::optional<std::uint32_t> StepDue() const;
    void Step(std::uint32_t now);
    bool Moving() const { return !m_steps.empty(); }
    // Nothing is taken for `ms` milliseconds, then `then` runs (the pressed look of a button
    // before its action).
    void Hold(std::uint32_t ms, std::function<void()> then);

    // GameHost: the BONUS, the end of a game, and whether a tick drains the bar.
    void RunBonus() override;
    void GameOver(bool timeUp) override;
    bool TickOnlyRedraws() const override;

    Board& GetBoard() { return m_board; }
    const Board& GetBoard() const { return m_board; }
    ScoreCounter& Score() { return m_score; }
    const ScoreCounter& Score() const { return m_score; }
    TimeBar& Bar() { return m_timeBar; }
    const TimeBar& Bar() const { return m_timeBar; }
    const BonusFall& Bonus() const { return m_bonus; }
    CallbackTimer<GameFlow>& HintTimer() { return m_hintTimer; }
    const CallbackTimer<GameFlow>& HintTimer() const { return m_hintTimer; }

    Cell* SelectedCell() const { return m_selectedCell; }
    Cell* HintCellA() const { return m_hintCellA; }
    Cell* HintCellB() const { return m_hintCellB; }
    // Whether the last move search found a move (the hint cells hold it).
    bool MoveFound() const { return m_moveFound; }
    bool HintShown() const { return m_hintShown; }
    bool TimeUp() const { return m_timeUp; }
    bool NoMoreMoves() const { return m_noMoreMoves; }
    bool IsOver() const { return m_timeUp || m_noMoreMoves; }
    bool IsPaused() const { return m_board.IsPaused(); }
    std::uint32_t Level() const { return m_level; }
    bool PressConsumed() const { return m_pressConsumed; }
    // Whether the last swap that board input made formed a pattern and stood.
    bool LastSwapStood() const { return m_lastSwapStood; }

    bool SoundOn() const { return m_soundOn; }

    // The view's half of GameHost.
    void RenderFrame(bool noHighlights) override { m_view.RenderFrame(noHighlights); }
    CGapiSurface& BackBuffer() override { return m_view.BackBuffer(); }
    const CGapiBitmapFont& Font() const override { return m_view.Font(); }

    static constexpr std::uint32_t kGameOverPauseMs = 500;

private:
    // What a step does; Again keeps it first in the queue for the next step.
    enum class Next { Done, Again };
    using StepAction = std::function<Next()>;

    // A new game at m_level; `step2` and `step3` are the drains of levels 2 and 3.
    void StartGame(bool clearPause, std::uint32_t step2, std::uint32_t step3);
    // Queues a step: from inside a step it comes right after the running one (before what
    // was queued already), as a call made there would once have run; otherwise last.
    void Queue(StepAction action);
    void Queue(void (GameFlow::*action)());
    // Shows a frame from a step; the next step waits out its refresh.
    void ShowFrame(bool noHighlights);
    // One step of the board's move: steps the board to now, answers what it reports (its
    // sounds; its clearings, which the score counts and which may start the BONUS, whose
    // steps then come before the rest of the news), shows a frame when something moved and
    // keeps the explosions' pace. Done when the move is over.
    Next StepBoardMove();
    // The end of a press that swapped: the selection goes, the final frame, the hint, the search.
    void EndSwapInput();
    Next StepBonusFall();
    void OnBoardEvent(const BoardEvent& event);
    // Empties the board (a frame shows it empty) and deals a new one without patterns.
    void ReplaceBoard();
    void RestartHintTimer();
    void FindMove();
    void Play(int slot);

    GameView& m_view;
    // Built in this order and released in reverse: the board first and last, then the
    // time bar's tick timer and the hint timer, which enter the timer list.
    Board m_board;
    Cell* m_selectedCell = nullptr;
    ScoreCounter m_score;
    TimeBar m_timeBar;
    Cell* m_hintCellA = nullptr;
    Cell* m_hintCellB = nullptr;
    bool m_moveFound = false;
    bool m_hintShown = false;
    bool m_timeUp = false;
    bool m_noMoreMoves = false;
    CallbackTimer<GameFlow> m_hintTimer;
    std::uint32_t m_level = 1;
    bool m_soundOn = true;
    bool m_pressConsumed = false;
    bool m_lastSwapStood = false;
    bool m_swapStood = false;  // of the swap that runs

    BonusFall m_bonus;
    std::uint32_t m_bonusTick = 0;  // when the fall was last advanced

    // The steps that wait, and those a running step queued (they go first once it returns).
    std::deque<StepAction> m_steps;
    std::vector<StepAction> m_queuedByStep;
    bool m_stepping = false;
    std::uint32_t m_now = 0;                 // the time of the running (or last) step
    std::optional<std::uint32_t> m_due;      // the next step's deadline; nothing: at once
    // The board step whose news are still being answered (the BONUS came in between).
    std::vector<BoardEvent> m_news;
    std::size_t m_nextNews = 0;
    StepResult m_newsResult = StepResult::Over;
    bool m_answering = false;
};
