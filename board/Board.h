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
#include "board/Shape.h"
#include "gfx/CGapiSurface.h"

class Board {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    static constexpr int kCells = kColumns * kRows;

    // Seeds rand() with the tick count, as the game has always done.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Where scores, sounds and frames go; the board works without one (silent, unscored).
    void SetHost(BoardHost* host) { m_host = host; }

    void SetRect(const Rect& rect);
    void LayoutCells();
    Cell* CellAt(std::int32_t x, std::int32_t y) const;
    void Draw(const Cell* selected, const Cell* hintA, const Cell* hintB) const;
    void DrawExplosions() const;
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    void LoadMarkerImages();

    std::unique_ptr<Shape> NewRandomShape();
    bool TrySwap(Cell* a, Cell* b);
    std::uint32_t ClearPatterns(bool animate);
    void DropAndRefill();
    void Clear();
    void FillEmptyCells();
    bool FindMove(Cell** first, Cell** second);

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
    std::array<std::unique_ptr<Cell>, kCells> m_cells;
    Rect m_rect;
    std::vector<std::unique_ptr<MovingShape>> m_movingShapes;
    std::vector<std::unique_ptr<Explosion>> m_explosions;
    bool m_paused = false;
    bool m_swapping = false;
    CGapiSurface m_bracketImage;
    CGapiSurface m_targetImage;
    BoardHost* m_host = nullptr;
};
