// The 8 by 8 board of linked cells and the rules of a move: swap, clearing, fall and
// refill, chains, move search, and the state of the move's animation. The board owns no
// clock and draws and plays nothing: Step advances a move by the time its caller gives,
// and the sounds and clearings come back as events for the caller to act on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/BoardEvent.h"
#include "board/Cell.h"
#include "board/Explosion.h"
#include "board/GameRandom.h"
#include "board/MovingShape.h"
#include "board/PatternMasks.h"
#include "board/Shape.h"

// What a step of a move asks of its caller.
enum class StepResult {
    Over,      // no move is running (any more): nothing to show
    Frame,     // something moved: show a frame, then wait WaitBeforeStep before the next step
    Reported,  // a clearing was reported: answer its events, then step again at once
};

class Board {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    static constexpr int kCells = kColumns * kRows;

    // Seeds its random numbers with the backend's seed: a new one at every launch of the
    // desktop game, the tick count on the headless backend.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void SetRect(const Rect& rect);
    void LayoutCells();
    // The first cell in index order strictly containing the point and holding a shape.
    Cell* CellAt(std::int32_t x, std::int32_t y) const;
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

    // One shape of a random kind (one Next() % 18 draw); placing it is the caller's.
    std::unique_ptr<Shape> NewRandomShape();
    // Removes every shape that stands in a pattern; returns how many cells it emptied.
    // Animated, an explosion starts on every cleared cell (a move's steps play them);
    // otherwise the shapes simply vanish.
    std::uint32_t ClearPatterns(bool animate);
    // Takes every shape off the board, travelling ones too, and every explosion. The move
    // that is running goes on, with nothing left to move.
    void Clear();
    void FillEmptyCells();
    // Fills every empty cell, then gives each cell of a pattern a new shape in place, silently,
    // until the board holds no pattern (it may hold no move).
    void FillWithoutPatterns();
    // The first swap, in index order and then right, down, left, up, after which the board
    // holds a pattern. Answers as FindMovePlain does, on kind masks instead of the shapes.
    bool FindMove(Cell** first, Cell** second);
    // The same search by asking every shape on the board after every exchange.
    bool FindMovePlain(Cell** first, Cell** second);

    // Moves. Each Start sets one up; the steps that follow play it to its end.
    // The shapes of a and b slide past each other and stay if a pattern then stands (it is
    // cleared), else they slide back. A missing cell, or a cell swapped with itself, is
    // refused at once: false, and nothing starts.
    bool StartSwap(Cell* a, Cell* b);
    // The shapes above gaps fall, new ones drop in, and the board is cleared again until a
    // pass forms no pattern.
    void StartDropAndRefill();
    // An animated clearing of the patterns standing now, on its own.
    void StartClearing();
    // Plays the running move on to `now`, a tick count in milliseconds (differences taken
    // modulo 2^32): the work that falls due, up to the next frame to show or the next
    // clearing to report. The first step of a move finds no time passed.
    StepResult Step(std::uint32_t now);
    // What the last Step reported, in order; the next Step forgets it. Nothing else that the
    // board does reports anything, so the caller may change the board while it reads them.
    const std::vector<BoardEvent>& Events() const { return m_events; }
    // How long after `now` the next step is due: the explosions keep their pace of one frame
    // each 30 ms; everything else steps as fast as frames are shown (0).
    std::uint32_t WaitBeforeStep(std::uint32_t now) const;
    // Whether the next step keeps that pace at all (so that a caller reads its clock only then).
    bool StepIsPaced() const { return m_phase == Phase::Exploding && m_paceStart.has_value(); }
    bool IsMoving() const { return m_phase != Phase::Idle; }
    // Whether the last swap formed a pattern and stood.
    bool SwapStood() const { return m_swapStood; }
    // The first slide of a swap is on its way (the renderer marks its two cells).
    bool IsSwapping() const { return m_phase == Phase::Swap || m_phase == Phase::Slide; }
    // Deletes every running explosion (the BONUS sequence does).
    void ClearExplosions();

    Cell* CellByIndex(int index) const { return m_cells[static_cast<std::size_t>(index)].get(); }
    const std::vector<std::unique_ptr<MovingShape>>& MovingShapes() const { return m_movingShapes; }
    const std::vector<std::unique_ptr<Explosion>>& Explosions() const { return m_explosions; }
    // Where the new shapes' kinds come from (tests seed it to choose them).
    GameRandom& Random() { return m_random; }

private:
    // Where a move stands. Each phase begins with the step after the one that ended the
    // phase before, so that it starts at the time of that step.
    enum class Phase { Idle, Swap, Slide, Clearing, Exploding, SlideBack, Refill, Fall };
    // What follows a clearing's explosions.
    enum class AfterClearing { End, Swap, Refill };

    void Report(BoardSound sound);
    void AddSlide(Cell* from, Cell* to, std::uint32_t tick);
    // Sets up one pass of the fall and refill; false when nothing falls.
    bool StartRefillPass(std::uint32_t tick);
    // One step of every travelling shape; the landed ones go onto their cells.
    void StepMoves(std::uint32_t now);
    // One pass of the explosions; false when none went on.
    bool StepExplosions();
    void BeginClearing(AfterClearing after);
    void EndClearing(std::uint32_t now);
    // One mask of cells for each kind; `kinds` (if given) gets each cell's kind, -1 if empty.
    PatternMasks KindMasks(std::array<int, kCells>* kinds = nullptr) const;

    std::array<std::unique_ptr<Cell>, kCells> m_cells;
    GameRandom m_random;
    Rect m_rect;
    std::vector<std::unique_ptr<MovingShape>> m_movingShapes;
    std::vector<std::unique_ptr<Explosion>> m_explosions;
    bool m_paused = false;
    std::vector<Cell*> m_found;  // reused list for the pattern tests

    Phase m_phase = Phase::Idle;
    AfterClearing m_afterClearing = AfterClearing::End;
    Cell* m_swapA = nullptr;
    Cell* m_swapB = nullptr;
    bool m_swapStood = false;
    std::uint32_t m_cleared = 0;          // cells of the move's last clearing
    bool m_explosionSoundDecided = false;  // the clearing's explosions have begun
    bool m_explosionsOver = false;         // a pass found no explosion to move on
    std::optional<std::uint32_t> m_paceStart;  // the last pass that moved an explosion on
    std::vector<BoardEvent> m_events;
};
