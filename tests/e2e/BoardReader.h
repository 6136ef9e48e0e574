// Reads the board from a screenshot, by matching every cell against the five shape
// pictures, and chooses moves on what it read with the game's own rules.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "tests/e2e/Image.h"

namespace e2e {

// Kinds 0 to 4 (bar, triangle, square, cross, arrow) by cell index row * 8 + column; -1 where
// a cell shows none of them exactly (highlighted, under a marker, moving, or empty).
using BoardKinds = std::array<int, 64>;

class BoardReader {
public:
    // Loads the shape pictures from the source tree's res/png.
    BoardReader();

    bool Ok() const { return m_loaded; }
    // `screen` is the logical 240 x 320 picture (a screenshot shrunk by its scale). On the
    // cell `marked`, where `marker` (a picture keyed by white, at the cell's top left corner)
    // lies over the shape, only the shape's pixels that it leaves free are compared.
    BoardKinds Read(const Image& screen, int marked = -1, const Image* marker = nullptr) const;

    // The move the game's search finds first on this board (the one its hint shows).
    static std::optional<std::pair<int, int>> FindMove(const BoardKinds& kinds);
    // Two neighbours of different kinds whose swap forms no pattern: the game slides them back.
    static std::optional<std::pair<int, int>> FindRejectedSwap(const BoardKinds& kinds);

    static constexpr int kLeft = 16, kTop = 28, kCell = 26;

private:
    std::array<Image, 5> m_shapes;
    bool m_loaded = false;
};

}  // namespace e2e
