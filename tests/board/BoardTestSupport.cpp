// Test helpers for the board.
#include "BoardTestSupport.h"

#include <cstdlib>
#include <stdexcept>

char KindLetter(ShapeKind kind)
{
    switch (kind) {
    case Bar:
        return 'B';
    case Triangle:
        return 'T';
    case Square:
        return 'S';
    case Cross:
        return 'X';
    case Arrow:
        return 'A';
    }
    return '?';
}

std::unique_ptr<Shape> MakeShape(char letter)
{
    if (letter == '.') return nullptr;
    const auto kind = std::string_view("BTSXA").find(letter);
    if (kind == std::string_view::npos) throw std::invalid_argument(std::string("no shape letter: ") + letter);
    return MakeShape(static_cast<ShapeKind>(kind));
}

void SetBoard(Board& board, std::string_view text)
{
    std::vector<std::string> rows;
    std::string row;
    for (char c : text) {
        if (c == '\n') {
            rows.push_back(row);
            row.clear();
        } else if (c != ' ') {
            row += c;
        }
    }
    if (!row.empty()) rows.push_back(row);
    if (rows.size() > 8) throw std::invalid_argument("more than 8 rows");
    for (int i = 0; i < Board::kCells; ++i) {
        board.CellByIndex(i)->m_shape.reset();
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() > 8) throw std::invalid_argument("row longer than 8: " + rows[r]);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            board.CellByIndex(static_cast<int>(r * 8 + c))->m_shape = MakeShape(rows[r][c]);
        }
    }
    board.LayoutCells();
}

std::string BoardText(const Board& board)
{
    std::string text;
    for (int i = 0; i < Board::kCells; ++i) {
        const Cell* cell = board.CellByIndex(i);
        text += cell->m_shape ? KindLetter(cell->m_shape->Kind()) : '.';
        if (i % 8 == 7) text += '\n';
    }
    return text;
}

Cell* At(const Board& board, int row, int column) { return board.CellByIndex(Index(row, column)); }

bool HoldsPattern(const Board& board)
{
    std::vector<Cell*> found;
    for (int i = 0; i < Board::kCells; ++i) {
        Cell* cell = board.CellByIndex(i);
        if (cell->m_shape) {
            cell->m_shape->FindPattern(cell, found);
        }
    }
    return !found.empty();
}

std::vector<int> Indexes(const std::vector<Cell*>& cells)
{
    std::vector<int> indexes;
    for (const Cell* cell : cells) indexes.push_back(cell->m_index);
    return indexes;
}

std::vector<int> DrawsAfter(unsigned seed, int count)
{
    std::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) draws.push_back(std::rand() % 18);
    return draws;
}

unsigned SeedForKinds(const std::vector<ShapeKind>& kinds, unsigned from)
{
    for (unsigned seed = from; seed < from + 10'000'000u; ++seed) {
        std::srand(seed);
        bool match = true;
        for (ShapeKind kind : kinds) {
            if (kKindOfDraw[std::rand() % 18] != kind) {
                match = false;
                break;
            }
        }
        if (match) return seed;
    }
    throw std::runtime_error("no seed found");
}

RecordingHost::RecordingHost(Board& b, platform::headless::HeadlessBackend& c) : board(b), clock(c)
{
    backBuffer.CreateSurface(240, 320);
}

void RecordingHost::StartMove()
{
    ++startMoves;
    events.push_back("start");
}

void RecordingHost::AddClear(std::uint32_t cells)
{
    clears.push_back(cells);
    events.push_back("clear " + std::to_string(cells));
    if (onClear) onClear(cells);
}

void RecordingHost::PlaySlotSound(int slot)
{
    sounds.push_back({slot, clock.TickCount()});
    events.push_back("sound " + std::to_string(slot));
}

void RecordingHost::RenderFrame(bool noHighlights)
{
    highlightsAsked = highlightsAsked || !noHighlights;
    frameTimes.push_back(clock.TickCount());
    if (drawFrames) {
        board.Draw(nullptr, nullptr, nullptr);
        board.DrawExplosions();
    }
    if (onFrame) onFrame();
    clock.Advance(frameMs);
}

std::vector<int> RecordingHost::Slots() const
{
    std::vector<int> slots;
    for (const Sound& sound : sounds) slots.push_back(sound.slot);
    return slots;
}

int RecordingHost::CountSlot(int slot) const
{
    int count = 0;
    for (const Sound& sound : sounds) count += sound.slot == slot ? 1 : 0;
    return count;
}

std::uint32_t MovePoints(const std::vector<std::uint32_t>& clears)
{
    std::uint32_t points = 0;
    for (std::size_t i = 0; i < clears.size(); ++i) {
        const std::int64_t n = clears[i];
        const std::int64_t k = i == 0 ? n - 3 : n;
        points += (i == 0 ? 10 : 0) + static_cast<std::uint32_t>(k > 0 ? 20 * k : 0);
    }
    return points;
}

std::string Rows(std::string_view letters)
{
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        text += letters[i];
        if (i % 8 == 7) text += '\n';
    }
    return text;
}
