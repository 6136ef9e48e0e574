// Boards written as text for tests: one letter a shape (B T S X A for the kinds in order)
// and '.' for an empty cell.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"

namespace support {

// Full boards of four kinds (no cross) that hold no pattern: rows of alternating kinds,
// each row of triangles or bars between rows of squares and arrows.
inline constexpr const char* kFiller =
    "BTBTBTBT\n"
    "SASASASA\n"
    "TBTBTBTB\n"
    "ASASASAS\n"
    "BTBTBTBT\n"
    "SASASASA\n"
    "TBTBTBTB\n"
    "ASASASAS\n";


inline char KindLetter(ShapeKind kind)
{
    switch (kind) {
    case Bar: return 'B';
    case Triangle: return 'T';
    case Square: return 'S';
    case Cross: return 'X';
    case Arrow: return 'A';
    }
    return '?';
}

// Null for '.'.
inline std::unique_ptr<Shape> MakeShape(char letter)
{
    if (letter == '.') return nullptr;
    const auto kind = std::string_view("BTSXA").find(letter);
    if (kind == std::string_view::npos) throw std::invalid_argument(std::string("no shape letter: ") + letter);
    return ::MakeShape(static_cast<ShapeKind>(kind));
}

// Puts the shapes of `text` on the board: up to 8 lines of up to 8 characters, row 0
// first, each '\n' ending a row (an empty line is an empty row); spaces are ignored and
// missing cells are empty. Lays the cells out again so that every shape stands on its cell.
inline void SetBoard(Board& board, std::string_view text)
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

// The board as 8 lines of 8 characters, each ended by '\n'.
inline std::string BoardText(const Board& board)
{
    std::string text;
    for (int i = 0; i < Board::kCells; ++i) {
        const Cell* cell = board.CellByIndex(i);
        text += cell->m_shape ? KindLetter(cell->m_shape->Kind()) : '.';
        if (i % 8 == 7) text += '\n';
    }
    return text;
}

// 64 letters in index order, as one line, to the 8-line form SetBoard reads.
inline std::string Rows(std::string_view letters)
{
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        text += letters[i];
        if (i % 8 == 7) text += '\n';
    }
    return text;
}

}  // namespace support
