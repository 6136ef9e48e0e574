// A square of the board: layout, hit test, and the walk along a link.
#include "board/Cell.h"

void Cell::SetRect(const Rect& rect)
{
    m_rect = rect;
    if (m_shape) {
        m_shape->SetPosition(rect.left, rect.top);
    }
}

bool Cell::Contains(std::int32_t x, std::int32_t y) const
{
    return m_rect.left < x && x < m_rect.right && m_rect.top < y && y < m_rect.bottom;
}

void CollectRun(Cell* start, ShapeKind kind, CellLink link, CellRun& run)
{
    for (Cell* cell = start; cell != nullptr; cell = cell->*link) {
        const Shape* shape = cell->m_shape.get();
        if (shape == nullptr || shape->Kind() != kind || run.size == static_cast<int>(run.cells.size())) {
            break;  // (the array cannot fill on an 8 by 8 board; the test keeps it safe anyway)
        }
        run.cells[static_cast<std::size_t>(run.size++)] = cell;
    }
}
