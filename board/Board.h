// The 8 by 8 board of linked cells and the rules of a move: swap, clearing, fall and
// refill, chains, move search, and the animations that show them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/BoardHost.h"
#include "board/Cell.h"
#include "board/Explosion.h"
#include "board/MovingShape.h"
#include "board/PatternMasks.h"
#include "board/Shape.h"
#include "gfx/CGapiSurface.h"

class Board {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    static constexpr int kCells = kColumns * kRows;

    // Seeds rand() with the backend's seed: a new one at every launch of the desktop game,
    // the tick count on the headless backend.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Where scores, sounds and frames go; the board works without one (silent, unscored).
    void SetHost(BoardHost* host) { m_host = host; }

    void SetRect(const Rect& rect);
    void LayoutCells();
    // The first cell in index order strictly containing the point and holding a shape.
    Cell* CellAt(std::int32_t x, std::int32_t y) const;
    // Both draw into the host's back buffer (nothing without a host).
    void Draw(const Cell* selected, const Cell* hintA, const Cell* hintB) const;
    void DrawExplosions() const;
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    void LoadMarkerImages();

    // One shape of a random kind (one rand() % 18 draw); placing it is the caller's.
    std::unique_ptr<Shape> NewRandomShape();
    // Slides the shapes of a and b past each other; true if a pattern then stands, else
    // they slide back. A missing cell, or a cell swapped with itself, is refused at once.
    bool TrySwap(Cell* a, Cell* b);
    // Removes every shape that stands in a pattern; returns how many cells it emptied.
    // Animated: with explosions, the sound and the points; otherwise silently.
    std::uint32_t ClearPatterns(bool animate);
    // Lets the shapes above gaps fall, drops new ones in, and clears again until a pass
    // forms no pattern.
    void DropAndRefill();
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

    // Without a host nothing is shown, so both finish at once: every record lands on its
    // target and every explosion stands on its last frame.
    void AnimateMoves();
    void AnimateExplosions();
    // Deletes every running explosion (the BONUS sequence does).
    void ClearExplosions();

    Cell* CellByIndex(int index) const { return m_cells[static_cast<std::size_t>(index)].get(); }
    const std::vector<std::unique_ptr<MovingShape>>& MovingShapes() const { return m_movingShapes; }
    const std::vector<std::unique_ptr<Explosion>>& Explosions() const { return m_explosions; }
    bool IsSwapping() const { return m_swapping; }
    const Rect& GetRect() const { return m_rect; }

private:
    bool SoundOn() const { return m_host != nullptr && m_host->SoundOn(); }
    void PlaySound(int slot) const;
    void RenderFrame() const;
    void AddSlide(Cell* from, Cell* to, std::uint32_t tick);
    bool DropAndRefillPass();
    // One mask of cells for each kind; `kinds` (if given) gets each cell's kind, -1 if empty.
    PatternMasks KindMasks(std::array<int, kCells>* kinds = nullptr) const;

    std::array<std::unique_ptr<Cell>, kCells> m_cells;
    Rect m_rect;
    std::vector<std::unique_ptr<MovingShape>> m_movingShapes;
    std::vector<std::unique_ptr<Explosion>> m_explosions;
    bool m_paused = false;
    bool m_swapping = false;
    CGapiSurface m_bracketImage;
    CGapiSurface m_targetImage;
    BoardHost* m_host = nullptr;
    std::vector<Cell*> m_found;  // reused list for the pattern tests
};
