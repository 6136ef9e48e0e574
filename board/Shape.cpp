// The five shape kinds and the pattern that clears each.
#include "board/Shape.h"

#include <algorithm>

#include "board/Cell.h"

namespace {

bool Holds(const Cell* cell, ShapeKind kind)
{
    if (cell == nullptr) {
        return false;
    }
    const Shape* shape = cell->m_shape.get();
    return shape != nullptr && shape->Kind() == kind;
}

void Append(const CellRun& run, std::vector<Cell*>& out)
{
    out.insert(out.end(), run.cells.begin(), run.cells.begin() + run.size);
}

}  // namespace

std::unique_ptr<Shape> MakeShape(ShapeKind kind)
{
    switch (kind) {
    case Bar:
        return std::make_unique<BarShape>();
    case Triangle:
        return std::make_unique<TriangleShape>();
    case Square:
        return std::make_unique<SquareShape>();
    case Cross:
        return std::make_unique<CrossShape>();
    case Arrow:
        return std::make_unique<ArrowShape>();
    }
    return nullptr;
}

// Lines of three or more, horizontal or vertical, taken whole.
void BarShape::FindPattern(Cell* cell, std::vector<Cell*>& out) const
{
    CellRun right, left, up, down;
    CollectRun(cell->m_right, Bar, &Cell::m_right, right);
    CollectRun(cell->m_left, Bar, &Cell::m_left, left);
    CollectRun(cell->m_up, Bar, &Cell::m_up, up);
    CollectRun(cell->m_down, Bar, &Cell::m_down, down);
    bool found = false;
    if (right.size + left.size >= 2) {
        Append(right, out);
        Append(left, out);
        found = true;
    }
    if (up.size + down.size >= 2) {
        Append(up, out);
        Append(down, out);
        found = true;
    }
    if (found) {
        out.push_back(cell);
    }
}

// Three triangles of one 2 by 2 block: the cell, its vertical neighbour and the cell beside
// that neighbour. Each of the four three-cell corners is found from one of its cells.
void TriangleShape::FindPattern(Cell* cell, std::vector<Cell*>& out) const
{
    const auto test = [&](Cell* vertical, Cell* beside) {
        if (Holds(vertical, Triangle) && Holds(beside, Triangle)) {
            out.push_back(cell);
            out.push_back(vertical);
            out.push_back(beside);
        }
    };
    test(cell->m_down, cell->m_downRight);
    test(cell->m_up, cell->m_upRight);
    test(cell->m_down, cell->m_downLeft);
    test(cell->m_up, cell->m_upLeft);
}

// A 2 by 2 block, found only from its top-left cell.
void SquareShape::FindPattern(Cell* cell, std::vector<Cell*>& out) const
{
    if (Holds(cell->m_down, Square) && Holds(cell->m_downRight, Square) && Holds(cell->m_right, Square)) {
        out.push_back(cell);
        out.push_back(cell->m_down);
        out.push_back(cell->m_downRight);
        out.push_back(cell->m_right);
    }
}

// The centre of an X; every arm is cut to the shortest one.
void CrossShape::FindPattern(Cell* cell, std::vector<Cell*>& out) const
{
    CellRun upRight, upLeft, downRight, downLeft;
    CollectRun(cell->m_upRight, Cross, &Cell::m_upRight, upRight);
    if (upRight.Empty()) {
        return;
    }
    CollectRun(cell->m_upLeft, Cross, &Cell::m_upLeft, upLeft);
    if (upLeft.Empty()) {
        return;
    }
    CollectRun(cell->m_downRight, Cross, &Cell::m_downRight, downRight);
    if (downRight.Empty()) {
        return;
    }
    CollectRun(cell->m_downLeft, Cross, &Cell::m_downLeft, downLeft);
    if (downLeft.Empty()) {
        return;
    }
    const int arm = std::min({upRight.size, upLeft.size, downRight.size, downLeft.size});
    out.push_back(cell);
    for (int i = 0; i < arm; ++i) {
        out.push_back(upRight[i]);
        out.push_back(upLeft[i]);
        out.push_back(downRight[i]);
        out.push_back(downLeft[i]);
    }
}

// The tip of a V in any of the four orientations; both arms cut to the shorter one.
void ArrowShape::FindPattern(Cell* cell, std::vector<Cell*>& out) const
{
    CellRun upRight, upLeft, downRight, downLeft;
    CollectRun(cell->m_upRight, Arrow, &Cell::m_upRight, upRight);
    CollectRun(cell->m_upLeft, Arrow, &Cell::m_upLeft, upLeft);
    CollectRun(cell->m_downRight, Arrow, &Cell::m_downRight, downRight);
    CollectRun(cell->m_downLeft, Arrow, &Cell::m_downLeft, downLeft);
    const auto test = [&](const CellRun& first, const CellRun& second) {
        if (first.Empty() || second.Empty()) {
            return;
        }
        const int arm = std::min(first.size, second.size);
        for (int i = 0; i < arm; ++i) {
            out.push_back(first[i]);
            out.push_back(second[i]);
        }
        out.push_back(cell);
    };
    test(upRight, upLeft);      // opens upwards
    test(upRight, downRight);   // opens to the right
    test(downRight, downLeft);  // opens downwards
    test(downLeft, upLeft);     // opens to the left
}
