/*
 * Draws the board's layers into a target surface from pictures that the three load methods create
 * beforehand. Draw goes back to front: squares with their resting shapes, shapes in motion,
 * markers, then the pause bars. The cursor and the explosions are separate calls, so the caller
 * decides what lies between them and the board. The drawing methods are const and keep nothing
 * from one frame to the next: cells, motion and explosion frames are read from the board each
 * time.
 */
#include "app/BoardRenderer.h"

#include <algorithm>
#include <cstdint>

#include "app/Layout.h"

namespace {

constexpr ColorRef kBlackKey = 0x00000000;
constexpr ColorRef kWhiteKey = 0x00FFFFFF;
// Indexed by the ShapeKind value, so the order must follow that enum, with an entry for each of
// the kShapeKinds pictures.
constexpr unsigned kShapePictures[] = {177, 183, 181, 167, 180};
// In playing order: an explosion's m_frame picks the entry, and the ids do not simply rise.
constexpr unsigned kExplosionPictures[] = {219, 216, 217, 218, 223, 220, 221, 222, 213, 214, 215};
constexpr unsigned kBracketPng = 179;
constexpr unsigned kTargetPng = 295;

}  // namespace

void BoardRenderer::LoadPictures()
{
    for (std::size_t i = 0; i < m_shapeImages.size(); ++i) {
        m_shapeImages[i].CreateSurface(kShapePictures[i], "PNG");
        m_shapeImages[i].SetColorKey(kBlackKey);
    }
}

void BoardRenderer::LoadExplosionFrames()
{
    for (std::size_t i = 0; i < m_explosionFrames.size(); ++i) {
        m_explosionFrames[i].CreateSurface(kExplosionPictures[i], "PNG");
        m_explosionFrames[i].SetColorKey(kBlackKey);
    }
}

void BoardRenderer::LoadMarkerImages()
{
    m_bracketImage.CreateSurface(kBracketPng, "PNG");
    m_bracketImage.SetColorKey(kWhiteKey);
    m_targetImage.CreateSurface(kTargetPng, "PNG");
    m_targetImage.SetColorKey(kWhiteKey);
}

void BoardRenderer::DrawCursor(CGapiSurface& target, const Cell& cell) const
{
    target.BltFast(cell.m_rect.left, cell.m_rect.top, &m_targetImage, nullptr, GDBLTFAST_KEYSRC, nullptr);
}

void BoardRenderer::DrawShape(CGapiSurface& target, const Shape& shape, bool highlighted) const
{
    if (shape.Y() < 1) {
        return;  // still above the top edge of the screen
    }
    // The kind is used as an index unchecked, so it must be below kShapeKinds.
    const CGapiSurface& picture = m_shapeImages[static_cast<std::size_t>(shape.Kind())];
    if (highlighted) {
        GDBLTFASTFX fx;
        fx.colour = 0x00FFFFFF;
        target.BltFast(shape.X(), shape.Y(), &picture, nullptr, GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL, &fx);
    } else {
        target.BltFast(shape.X(), shape.Y(), &picture, nullptr, GDBLTFAST_KEYSRC, nullptr);
    }
}

void BoardRenderer::Draw(CGapiSurface& target, const Board& board, const Cell* selected, const Cell* hintA,
                         const Cell* hintB) const
{
    for (int i = 0; i < Board::kCells; ++i) {
        const Cell* cell = board.CellByIndex(i);
        target.FillRect(&cell->m_rect, cell->m_colour, 0, nullptr);
        // A cell without a shape shows its bare square. Hints are matched by address, so they must
        // point into this same board; null matches no cell.
        if (cell->m_shape) {
            DrawShape(target, *cell->m_shape, cell == hintA || cell == hintB);
        }
    }
    // A second pass, after all the squares: drawn in the first one, a travelling shape would be
    // painted over by the squares that come after it.
    const auto& moving = board.MovingShapes();
    for (const auto& record : moving) {
        if (record->shape) {
            DrawShape(target, *record->shape, false);
        }
    }

    // A selection takes precedence over the swap markers. Without one, the first moving record
    // supplies both ends of the swap, and an end that is null gets no marker.
    if (selected != nullptr) {
        target.BltFast(selected->m_rect.left, selected->m_rect.top, &m_bracketImage, nullptr, GDBLTFAST_KEYSRC,
                       nullptr);
    } else if (board.IsSwapping() && !moving.empty()) {
        const MovingShape& first = *moving.front();
        if (first.from != nullptr) {
            target.BltFast(first.from->m_rect.left, first.from->m_rect.top, &m_bracketImage, nullptr,
                           GDBLTFAST_KEYSRC, nullptr);
        }
        if (first.to != nullptr) {
            target.BltFast(first.to->m_rect.left, first.to->m_rect.top, &m_targetImage, nullptr, GDBLTFAST_KEYSRC,
                           nullptr);
        }
    }

    if (board.IsPaused()) {
        // Two black bars over the board's area of the screen.
        const Rect& area = layout::kBoardRect;
        // Bar, gap and bar are each a quarter wide, with half a quarter left at both sides. In an
        // area 192 wide the quarter is 48 and the margin 24, so the bars span 24 to 72 and 120 to
        // 168 from its left edge.
        const std::int32_t quarter = (area.right - area.left) / 4;
        const std::int32_t margin = quarter / 2;
        Rect bar;
        bar.left = area.left + margin;
        bar.top = area.top + margin;
        bar.right = bar.left + quarter;
        bar.bottom = area.bottom - margin;
        target.FillRect(&bar, 0, 0, nullptr);
        bar.left = bar.right + quarter;
        bar.right = bar.left + quarter;
        target.FillRect(&bar, 0, 0, nullptr);
    }
}

void BoardRenderer::DrawExplosions(CGapiSurface& target, const Board& board) const
{
    for (const auto& explosion : board.Explosions()) {
        // A frame number past the last picture draws nothing and must not reach the array.
        if (explosion->m_frame >= m_explosionFrames.size()) {
            continue;
        }
        const CGapiSurface& frame = m_explosionFrames[explosion->m_frame];
        const std::int32_t w = frame.GetWidth();
        const std::int32_t h = frame.GetHeight();
        const std::int32_t hw = w / 2;
        const std::int32_t hh = h / 2;
        // 64-bit: a centre near the ends of the 32-bit range must not wrap.
        const std::int64_t cx = explosion->m_centreX;
        const std::int32_t y = static_cast<std::int32_t>(std::int64_t{explosion->m_centreY} - hh);
        if (cx < hw) {
            // Sticks out past the left edge: cut off its left part, draw from x 0.
            Rect source{static_cast<std::int32_t>(std::min<std::int64_t>(hw - cx, w)), 0, w, h};
            if (source.left < source.right) {
                target.BltFast(0, y, &frame, &source, GDBLTFAST_KEYSRC, nullptr);
            }
        } else if (cx + hw <= layout::kScreenWidth) {
            target.BltFast(static_cast<std::int32_t>(cx - hw), y, &frame, nullptr, GDBLTFAST_KEYSRC, nullptr);
        } else {
            // Sticks out past the right edge, x 240: keep its left part.
            Rect source{0, 0, static_cast<std::int32_t>(std::max<std::int64_t>(hw - cx + layout::kScreenWidth, 0)), h};
            if (source.left < source.right) {
                target.BltFast(static_cast<std::int32_t>(cx - hw), y, &frame, &source, GDBLTFAST_KEYSRC,
                               nullptr);
            }
        }
    }
}
