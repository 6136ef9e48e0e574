// The board: cells and their links, layout, the rules of a move (swap, clearing, fall and
// refill with chains) as steps of its animation, and the move search.
#include "board/Board.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <utility>

#include "board/PatternMasks.h"
#include "platform/Backend.h"

namespace {

constexpr ColorRef kLightCell = 0x00808080;
constexpr ColorRef kDarkCell = 0x00404040;

constexpr double kSlideSpeed = 0.08;  // pixels a millisecond
constexpr double kGravity = 0.0004;   // pixels a millisecond squared
constexpr std::uint32_t kExplosionFrameMs = 30;
constexpr std::uint32_t kLastExplosionFrame = kExplosionFrames - 1;

// The four direct neighbours in the order the move search tries them.
constexpr CellLink kSwapLinks[] = {&Cell::m_right, &Cell::m_down, &Cell::m_left, &Cell::m_up};

}  // namespace

Board::Board()
{
    for (int i = 0; i < kCells; ++i) {
        auto cell = std::make_unique<Cell>();
        cell->m_index = i;
        const int row = i / kColumns;
        const int column = i % kColumns;
        cell->m_colour = (row + column) % 2 == 0 ? kLightCell : kDarkCell;
        m_cells[static_cast<std::size_t>(i)] = std::move(cell);
    }

    m_random.Seed(platform::CurrentBackend().RandomSeed());

    const auto at = [this](int row, int column) -> Cell* {
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
            return nullptr;
        }
        return m_cells[static_cast<std::size_t>(row * kColumns + column)].get();
    };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Cell* cell = at(row, column);
            cell->m_up = at(row - 1, column);
            cell->m_upRight = at(row - 1, column + 1);
            cell->m_upLeft = at(row - 1, column - 1);
            cell->m_right = at(row, column + 1);
            cell->m_left = at(row, column - 1);
            cell->m_down = at(row + 1, column);
            cell->m_downRight = at(row + 1, column + 1);
            cell->m_downLeft = at(row + 1, column - 1);
        }
    }
}

// The cells delete their shapes, the records theirs.
Board::~Board() = default;

// ---------------------------------------------------------------------------------------
// Layout and hit test

void Board::SetRect(const Rect& rect)
{
    m_rect = rect;
    LayoutCells();
}

void Board::LayoutCells()
{
    // 64-bit so that no rectangle, however large, overflows; the game's gives 26 pixels.
    const std::int64_t width = (std::int64_t{m_rect.right} - m_rect.left + 1) / kColumns;
    const std::int64_t height = (std::int64_t{m_rect.bottom} - m_rect.top + 1) / kRows;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Rect cell;
            cell.left = static_cast<std::int32_t>(m_rect.left + column * width);
            cell.top = static_cast<std::int32_t>(m_rect.top + row * height);
            cell.right = static_cast<std::int32_t>(m_rect.left + (column + 1) * width);
            cell.bottom = static_cast<std::int32_t>(m_rect.top + (row + 1) * height);
            m_cells[static_cast<std::size_t>(row * kColumns + column)]->SetRect(cell);
        }
    }
}

Cell* Board::CellAt(std::int32_t x, std::int32_t y) const
{
    for (const auto& cell : m_cells) {
        if (cell->Contains(x, y) && cell->m_shape) {
            return cell.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Shapes

std::unique_ptr<Shape> Board::NewRandomShape()
{
    // The share of each kind: bars, triangles and arrows 4 in 18, squares and crosses 3.
    static constexpr ShapeKind kKindOfDraw[18] = {Bar,      Bar,      Bar,      Bar,    Cross,  Triangle,
                                                  Triangle, Triangle, Triangle, Square, Square, Square,
                                                  Arrow,    Arrow,    Arrow,    Arrow,  Cross,  Cross};
    return MakeShape(kKindOfDraw[m_random.Next() % 18]);
}

void Board::FillEmptyCells()
{
    for (const auto& cell : m_cells) {
        if (!cell->m_shape) {
            cell->m_shape = NewRandomShape();
        }
    }
}

void Board::FillWithoutPatterns()
{
    do {
        FillEmptyCells();
    } while (ClearPatterns(false) != 0);
}

// ---------------------------------------------------------------------------------------
// A move: swap, clearing, fall and refill

void Board::AddSlide(Cell* from, Cell* to, std::uint32_t tick)
{
    auto record = std::make_unique<MovingShape>();
    record->from = from;
    record->to = to;
    record->x = from->m_rect.left;
    record->y = from->m_rect.top;
    if (from->m_rect.left < to->m_rect.left) {
        record->vx = kSlideSpeed;
    } else if (from->m_rect.left > to->m_rect.left) {
        record->vx = -kSlideSpeed;
    } else {
        record->vy = from->m_rect.top < to->m_rect.top ? kSlideSpeed : -kSlideSpeed;
    }
    record->falling = false;
    record->lastTick = tick;
    record->shape = std::move(from->m_shape);
    m_movingShapes.push_back(std::move(record));
}

bool Board::StartSwap(Cell* a, Cell* b)
{
    // A missing cell, or a cell swapped with itself, is no swap: the two records would
    // land on one cell and one shape would be lost.
    if (a == nullptr || b == nullptr || a == b) {
        return false;
    }
    m_swapA = a;
    m_swapB = b;
    m_swapStood = false;
    m_phase = Phase::Swap;
    return true;
}

void Board::StartDropAndRefill()
{
    m_phase = Phase::Refill;
}

void Board::StartClearing()
{
    BeginClearing(AfterClearing::End);
}

void Board::BeginClearing(AfterClearing after)
{
    m_afterClearing = after;
    m_phase = Phase::Clearing;
}

std::uint32_t Board::ClearPatterns(bool animate)
{
    // Every pattern is found on the unchanged board before anything is removed; the set
    // takes each cell once, however many patterns report it. Only the shapes whose test
    // holds are asked for their cells (the kind masks tell which: every other shape's
    // list would stay empty), in index order.
    std::uint64_t cleared = 0;
    const PatternMasks masks = KindMasks();
    std::uint64_t tested = 0;
    for (int kind = 0; kind < kShapeKinds; ++kind) {
        tested |= PatternMasks::Tested(static_cast<ShapeKind>(kind), masks.Mask(static_cast<ShapeKind>(kind)));
    }
    for (; tested != 0; tested &= tested - 1) {
        Cell* cell = m_cells[static_cast<std::size_t>(std::countr_zero(tested))].get();
        m_found.clear();
        cell->m_shape->FindPattern(cell, m_found);
        for (const Cell* found : m_found) {
            cleared |= PatternMasks::Bit(found->m_index);
        }
    }

    const auto count = static_cast<std::uint32_t>(std::popcount(cleared));
    for (; cleared != 0; cleared &= cleared - 1) {
        Cell* cell = m_cells[static_cast<std::size_t>(std::countr_zero(cleared))].get();
        if (animate) {
            const Rect& r = cell->m_rect;
            m_explosions.push_back(
                std::make_unique<Explosion>(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2));
        }
        cell->m_shape.reset();
    }
    return count;
}

bool Board::StartRefillPass(std::uint32_t tick)
{
    const auto fall = [tick](Cell* from, Cell* to, double x, double y, std::unique_ptr<Shape> shape) {
        auto record = std::make_unique<MovingShape>();
        record->from = from;
        record->to = to;
        record->x = x;
        record->y = y;
        record->falling = true;
        record->lastTick = tick;
        record->shape = std::move(shape);
        record->shape->SetPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        return record;
    };

    bool moved = false;
    for (int column = 0; column < kColumns; ++column) {
        const auto cellIn = [&](int row) { return m_cells[static_cast<std::size_t>(row * kColumns + column)].get(); };
        for (int row = -1; row < kRows - 1; ++row) {
            int count = 0;
            for (int below = row + 1; below < kRows; ++below) {
                count += cellIn(below)->m_shape ? 0 : 1;
            }
            if (count == 0 || (row >= 0 && !cellIn(row)->m_shape)) {
                continue;
            }
            moved = true;
            if (row == -1) {
                // New shapes drop in as one block from above the board: drawn from the
                // lowest to the highest, appended with the lowest last.
                const Rect& top = cellIn(0)->m_rect;
                const std::int32_t height = top.bottom - top.top;
                std::unique_ptr<MovingShape> lowest;
                for (int k = 1; k <= count; ++k) {
                    auto record = fall(nullptr, cellIn(count - k), top.left,
                                       static_cast<double>(top.top) - static_cast<double>(k) * height, NewRandomShape());
                    if (k == 1) {
                        lowest = std::move(record);
                    } else {
                        m_movingShapes.push_back(std::move(record));
                    }
                }
                m_movingShapes.push_back(std::move(lowest));
            } else {
                Cell* from = cellIn(row);
                m_movingShapes.push_back(
                    fall(from, cellIn(row + count), from->m_rect.left, from->m_rect.top, std::move(from->m_shape)));
            }
        }
    }
    return moved;
}

// ---------------------------------------------------------------------------------------
// Board preparation and move search

void Board::Clear()
{
    for (auto& moving : m_movingShapes) {
        if (moving->to != nullptr) {
            moving->to->m_shape = std::move(moving->shape);
        }
    }
    m_movingShapes.clear();
    for (const auto& cell : m_cells) {
        cell->m_shape.reset();
    }
    m_explosions.clear();
}

void Board::ClearExplosions()
{
    m_explosions.clear();
}

PatternMasks Board::KindMasks(std::array<int, kCells>* kinds) const
{
    PatternMasks masks;
    for (int i = 0; i < kCells; ++i) {
        const Shape* shape = m_cells[static_cast<std::size_t>(i)]->m_shape.get();
        const int kind = shape != nullptr ? static_cast<int>(shape->Kind()) : -1;
        if (kind >= 0) {
            masks.Add(i, static_cast<ShapeKind>(kind));
        }
        if (kinds != nullptr) {
            (*kinds)[static_cast<std::size_t>(i)] = kind;
        }
    }
    return masks;
}

bool Board::FindMovePlain(Cell** first, Cell** second)
{
    Cell* a = nullptr;
    Cell* b = nullptr;
    const auto holdsPattern = [this] {
        for (const auto& cell : m_cells) {
            if (cell->m_shape) {
                m_found.clear();
                cell->m_shape->FindPattern(cell.get(), m_found);
                if (!m_found.empty()) {
                    return true;
                }
            }
        }
        return false;
    };
    bool found = false;
    for (const auto& cell : m_cells) {
        if (!cell->m_shape) {
            continue;
        }
        a = cell.get();
        for (CellLink link : kSwapLinks) {
            Cell* neighbour = a->*link;
            if (neighbour == nullptr || !neighbour->m_shape) {
                continue;
            }
            b = neighbour;
            std::swap(a->m_shape, b->m_shape);
            found = holdsPattern();
            std::swap(a->m_shape, b->m_shape);
            if (found) {
                break;
            }
        }
        if (found) {
            break;
        }
    }
    if (first != nullptr && a != nullptr) {
        *first = a;
    }
    if (second != nullptr && b != nullptr) {
        *second = b;
    }
    return found;
}

bool Board::FindMove(Cell** first, Cell** second)
{
    // The same answer and the same first swap as the plain search, with every swap tested
    // on kind masks. Two facts keep it short:
    // - an exchange changes only the masks of the two kinds it moves, so a pattern of any
    //   other kind that the board holds already stands after it;
    // - a cell's left and upper neighbours have tried the same exchange before, as their
    //   right and lower ones, and found nothing (or the search would have ended there).
    std::array<int, kCells> kinds{};
    const PatternMasks masks = KindMasks(&kinds);
    const unsigned holding = masks.KindsHoldingPatterns();
    const auto forms = [&](int a, int b) {
        const int ka = kinds[static_cast<std::size_t>(a)];
        const int kb = kinds[static_cast<std::size_t>(b)];
        if (ka == kb) {
            return holding != 0;  // the exchange changes nothing
        }
        if ((holding & ~((1u << ka) | (1u << kb))) != 0) {
            return true;
        }
        const std::uint64_t both = PatternMasks::Bit(a) | PatternMasks::Bit(b);
        const auto kindA = static_cast<ShapeKind>(ka);
        const auto kindB = static_cast<ShapeKind>(kb);
        return (PatternMasks::Tested(kindA, masks.Mask(kindA) ^ both) |
                PatternMasks::Tested(kindB, masks.Mask(kindB) ^ both)) != 0;
    };

    int foundA = -1;
    int foundB = -1;
    for (int i = 0; i < kCells && foundA < 0; ++i) {
        if (kinds[static_cast<std::size_t>(i)] < 0) {
            continue;
        }
        if (i % kColumns != kColumns - 1 && kinds[static_cast<std::size_t>(i + 1)] >= 0 && forms(i, i + 1)) {
            foundA = i;
            foundB = i + 1;
        } else if (i < kCells - kColumns && kinds[static_cast<std::size_t>(i + kColumns)] >= 0 &&
                   forms(i, i + kColumns)) {
            foundA = i;
            foundB = i + kColumns;
        }
    }

    Cell* a = nullptr;
    Cell* b = nullptr;
    if (foundA >= 0) {
        a = m_cells[static_cast<std::size_t>(foundA)].get();
        b = m_cells[static_cast<std::size_t>(foundB)].get();
    } else {
        // Nothing found: leave the last pair the search tried. The first cell is the last
        // one with a shape; the second is the last neighbour (right, down, left, up) with a
        // shape of the last cell that has one.
        for (int i = kCells - 1; i >= 0 && b == nullptr; --i) {
            if (kinds[static_cast<std::size_t>(i)] < 0) {
                continue;
            }
            Cell* cell = m_cells[static_cast<std::size_t>(i)].get();
            if (a == nullptr) {
                a = cell;
            }
            for (CellLink link : kSwapLinks) {
                Cell* neighbour = cell->*link;
                if (neighbour != nullptr && neighbour->m_shape) {
                    b = neighbour;
                }
            }
        }
    }
    if (first != nullptr && a != nullptr) {
        *first = a;
    }
    if (second != nullptr && b != nullptr) {
        *second = b;
    }
    return foundA >= 0;
}

// ---------------------------------------------------------------------------------------
// The steps of a move

void Board::Report(BoardSound sound)
{
    BoardEvent event;
    event.kind = BoardEvent::Kind::Sound;
    event.sound = sound;
    m_events.push_back(event);
}

StepResult Board::Step(std::uint32_t now)
{
    m_events.clear();
    // Every pass of the loop either returns or enters the next phase of the move.
    for (;;) {
        switch (m_phase) {
        case Phase::Idle:
            return StepResult::Over;

        case Phase::Swap:
            AddSlide(m_swapA, m_swapB, now);
            AddSlide(m_swapB, m_swapA, now);
            Report(BoardSound::Click);
            m_phase = Phase::Slide;
            break;

        case Phase::Slide:
        case Phase::SlideBack:
        case Phase::Fall:
            if (!m_movingShapes.empty()) {
                StepMoves(now);
                return StepResult::Frame;
            }
            // Everything has landed; the frame of the last step has been shown.
            if (m_phase == Phase::SlideBack) {
                m_phase = Phase::Idle;
            } else {
                BeginClearing(m_phase == Phase::Slide ? AfterClearing::Swap : AfterClearing::Refill);
            }
            break;

        case Phase::Clearing:
            m_cleared = ClearPatterns(true);
            m_phase = Phase::Exploding;
            m_explosionSoundDecided = false;
            m_explosionsOver = false;
            m_paceStart.reset();
            if (m_cleared != 0) {
                // The points may fill the time bar, and the BONUS that follows deletes these
                // explosions and replaces the board before the explosions begin.
                BoardEvent event;
                event.kind = BoardEvent::Kind::Cleared;
                event.cells = m_cleared;
                m_events.push_back(event);
                return StepResult::Reported;
            }
            break;

        case Phase::Exploding:
            if (!m_explosionSoundDecided) {
                m_explosionSoundDecided = true;
                if (!m_explosions.empty()) {
                    Report(BoardSound::Explosion);
                }
            }
            if (!m_explosionsOver) {
                // With nothing to play, this is the clearing's one frame.
                if (StepExplosions()) {
                    m_paceStart = now;
                } else {
                    m_paceStart.reset();
                    m_explosionsOver = true;
                }
                return StepResult::Frame;
            }
            m_explosions.clear();
            EndClearing(now);
            break;

        case Phase::Refill:
            if (StartRefillPass(now)) {
                m_phase = Phase::Fall;
            } else {
                BeginClearing(AfterClearing::Refill);
            }
            break;
        }
    }
}

void Board::EndClearing(std::uint32_t now)
{
    switch (m_afterClearing) {
    case AfterClearing::End:
        m_phase = Phase::Idle;
        break;
    case AfterClearing::Swap:
        if (m_cleared != 0) {
            m_swapStood = true;
            m_phase = Phase::Idle;
            break;
        }
        // Nothing formed: the shapes now on a and b slide back.
        Report(BoardSound::SwapBack);
        AddSlide(m_swapA, m_swapB, now);
        AddSlide(m_swapB, m_swapA, now);
        m_phase = Phase::SlideBack;
        break;
    case AfterClearing::Refill:
        // A pass that cleared something is followed by another, however long the chain.
        m_phase = m_cleared != 0 ? Phase::Refill : Phase::Idle;
        break;
    }
}

std::uint32_t Board::WaitBeforeStep(std::uint32_t now) const
{
    if (!StepIsPaced()) {
        return 0;
    }
    const std::uint32_t spent = now - *m_paceStart;
    return spent < kExplosionFrameMs ? kExplosionFrameMs - spent : 0;
}

void Board::StepMoves(std::uint32_t now)
{
    bool landed = false;
    for (auto it = m_movingShapes.begin(); it != m_movingShapes.end();) {
        MovingShape& moving = **it;
        const double dt = static_cast<double>(static_cast<std::uint32_t>(now - moving.lastTick));
        if (moving.falling) {
            moving.vy += dt * kGravity;
        }
        moving.lastTick = now;
        moving.x += dt * moving.vx;
        moving.y += dt * moving.vy;

        const double tx = moving.to->m_rect.left;
        const double ty = moving.to->m_rect.top;
        const bool arrived = (moving.vy > 0 && ty <= moving.y) || (moving.vy < 0 && ty >= moving.y) ||
                             (moving.vx > 0 && tx <= moving.x) || (moving.vx < 0 && tx >= moving.x);
        if (arrived) {
            landed = landed || moving.falling;
            if (moving.shape) {
                // An overshoot is put back exactly on the cell.
                moving.shape->SetPosition(moving.to->m_rect.left, moving.to->m_rect.top);
            }
            moving.to->m_shape = std::move(moving.shape);
            it = m_movingShapes.erase(it);
        } else {
            if (moving.shape) {
                moving.shape->SetPosition(static_cast<std::int32_t>(moving.x), static_cast<std::int32_t>(moving.y));
            }
            ++it;
        }
    }
    if (landed) {
        Report(BoardSound::Landing);  // once a step, however many landed
    }
}

bool Board::StepExplosions()
{
    bool advanced = false;
    for (auto& explosion : m_explosions) {
        if (explosion->m_frame < kLastExplosionFrame) {
            ++explosion->m_frame;
            advanced = true;
        }
    }
    return advanced;
}
