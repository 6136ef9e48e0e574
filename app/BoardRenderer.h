// The board as the window shows it: the squares, the shapes where they stand or travel,
// the selection bracket and the swap markers, the pause bars, and the explosions. It owns
// every picture of these and reads the board's state; the board itself draws nothing.
#pragma once

#include <array>
#include <cstddef>

#include "board/Board.h"
#include "gfx/CGapiSurface.h"

class BoardRenderer {
public:
    // The shape pictures (at the first paint, before the controls').
    void LoadPictures();
    // The explosion frames, which no first frame shows.
    void LoadExplosionFrames();
    // The selection bracket and the swap target marker.
    void LoadMarkerImages();

    // The board layer of a frame: every square with its shape (the hint cells highlighted),
    // the travelling shapes, the bracket on the selected cell or, while a swap's first slide
    // runs, on its origin with the marker on its target, and the pause bars while paused.
    void Draw(CGapiSurface& target, const Board& board, const Cell* selected, const Cell* hintA,
              const Cell* hintB) const;
    // The board cursor of the keyboard and the gamepad on `cell`: the swap target marker.
    void DrawCursor(CGapiSurface& target, const Cell& cell) const;
    // The current frame of every explosion, in list order, cut at the screen's side edges.
    void DrawExplosions(CGapiSurface& target, const Board& board) const;
    // A shape's picture at its position; nothing while it is above the top edge (y < 1).
    void DrawShape(CGapiSurface& target, const Shape& shape, bool highlighted) const;

    CGapiSurface& ShapeImage(ShapeKind kind) { return m_shapeImages[static_cast<std::size_t>(kind)]; }
    CGapiSurface& ExplosionFrame(std::size_t frame) { return m_explosionFrames[frame]; }

private:
    std::array<CGapiSurface, kShapeKinds> m_shapeImages;
    std::array<CGapiSurface, kExplosionFrames> m_explosionFrames;
    CGapiSurface m_bracketImage;
    CGapiSurface m_targetImage;
};
