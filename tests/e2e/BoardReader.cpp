/*
 * Turns a 240 x 320 picture into shape kinds and searches those kinds for moves. The constructor
 * loads the pictures that Read compares the cells with; the static searches then take a reading
 * and put it on a throwaway Board to apply the rules. Both searches give nothing for a reading
 * that holds a -1, so the picture should be taken with the board at rest.
 */
#include "tests/e2e/BoardReader.h"

#include "board/Board.h"

namespace e2e {
namespace {

// The board's rules on the kinds read; a board without a host moves and clears at once.
void Place(Board& board, const BoardKinds& kinds)
{
    // Each value is cast straight to ShapeKind, so a -1 must not get here; both searches check
    // Complete first.
    for (int i = 0; i < Board::kCells; ++i) {
        board.CellByIndex(i)->m_shape = MakeShape(static_cast<ShapeKind>(kinds[static_cast<std::size_t>(i)]));
    }
}

bool Complete(const BoardKinds& kinds)
{
    for (int kind : kinds) {
        if (kind < 0) return false;
    }
    return true;
}

}  // namespace

BoardReader::BoardReader()
{
    // The position in this list is the kind Read reports and Place casts to ShapeKind, so the
    // order matters.
    const char* files[5] = {"177_bar.png", "183_triangle.png", "181_square.png", "167_cross.png", "180_arrow.png"};
    m_loaded = true;
    for (int k = 0; k < 5; ++k) {
        // LoadPng stands before && so that one failure does not skip the later pictures, yet
        // m_loaded stays false.
        m_loaded = LoadPng(std::filesystem::path(CORVALEN_SOURCE_DIR) / "res" / "png" / files[k],
                           m_shapes[static_cast<std::size_t>(k)]) &&
                   m_loaded;
    }
}

BoardKinds BoardReader::Read(const Image& screen, int marked, const Image* marker) const
{
    BoardKinds kinds;
    kinds.fill(-1);
    if (screen.width < 240 || screen.height < 320) return kinds;  // no picture (the window went)
    for (int index = 0; index < 64; ++index) {
        // Index 27 is column 3, row 3: left is 16 + 78 = 94 and top is 28 + 78 = 106.
        const int left = kLeft + kCell * (index % 8);
        const int top = kTop + kCell * (index / 8);
        const Image* over = index == marked && marker != nullptr && marker->width <= kCell && marker->height <= kCell
                                ? marker
                                : nullptr;
        for (int k = 0; k < 5; ++k) {
            const Image& shape = m_shapes[static_cast<std::size_t>(k)];
            bool same = shape.width == kCell && shape.height == kCell;
            // Black is the pictures' colour key: the cell shows through there.
            for (int y = 0; same && y < kCell; ++y) {
                for (int x = 0; same && x < kCell; ++x) {
                    const std::uint32_t p = shape.At(x, y) & 0x00FFFFFFu;
                    // A marker pixel hides the shape unless it is white; the top byte is masked
                    // out of every comparison.
                    const bool hidden = over != nullptr && x < over->width && y < over->height &&
                                        (over->At(x, y) & 0x00FFFFFFu) != 0x00FFFFFFu;
                    same = p == 0 || hidden || p == (screen.At(left + x, top + y) & 0x00FFFFFFu);
                }
            }
            if (same) {
                kinds[static_cast<std::size_t>(index)] = k;
                break;
            }
        }
    }
    return kinds;
}

std::optional<std::pair<int, int>> BoardReader::FindMove(const BoardKinds& kinds)
{
    if (!Complete(kinds)) return std::nullopt;
    Board board;
    Place(board, kinds);
    Cell* a = nullptr;
    Cell* b = nullptr;
    if (!board.FindMove(&a, &b)) return std::nullopt;
    return std::pair{a->m_index, b->m_index};
}

std::optional<std::pair<int, int>> BoardReader::FindRejectedSwap(const BoardKinds& kinds)
{
    if (!Complete(kinds)) return std::nullopt;
    for (int index = 0; index < 64; ++index) {
        for (int other : {index + 1, index + 8}) {
            // Index 7 ends its row, so 8 is no neighbour but 15 is; from 56 on, nothing lies
            // below.
            if (other >= 64 || (other == index + 1 && index % 8 == 7)) continue;
            if (kinds[static_cast<std::size_t>(index)] == kinds[static_cast<std::size_t>(other)]) continue;
            BoardKinds swapped = kinds;
            std::swap(swapped[static_cast<std::size_t>(index)], swapped[static_cast<std::size_t>(other)]);
            Board board;
            Place(board, swapped);
            if (board.ClearPatterns(false) == 0) return std::pair{index, other};
        }
    }
    return std::nullopt;
}

}  // namespace e2e
