/*
 * Turns drawing calls into a list of operations, each holding its call's arguments and the clipped
 * rectangle it can touch, and works from that list afterwards. The Add methods trim in 64 bits and
 * drop whatever misses the target. Replay feeds the operations back through the target's own
 * drawing calls, while MarkChanged pairs two lists and flags the tiles under unpaired operations,
 * in the grid layout that FrameDamage::Compare takes. Operations hold plain pointers to their
 * sources, so a picture or font must stay alive for as long as the list may be replayed.
 */
#include "gfx/DrawList.h"

#include <algorithm>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"

namespace {

// `left`..`right` x `top`..`bottom` in 64 bits, cut to a `width` x `height` target.
Rect Within(int width, int height, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // Clamping comes before narrowing, so a sum beyond 32 bits cannot wrap. A rectangle wholly off
    // the target collapses: 700..800 on a width of 640 becomes 640..640, which IsEmpty then
    // rejects.
    return Rect{static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, width)),
                static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, height)),
                static_cast<std::int32_t>(std::clamp<std::int64_t>(right, 0, width)),
                static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, height))};
}

// Right and bottom are exclusive here, unlike in HitsRect; an inverted rectangle counts as empty
// too.
bool IsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool SameRect(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Meet(const Rect& a, const Rect& b)
{
    // Strict comparisons, so rectangles that only share an edge, such as 0..16 and 16..32, do not
    // meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Compares the source's address and version instead of its pixels, so a source changed between two
// frames makes its blits differ even at the same place.
bool DrawList::Same(const Op& a, const Op& b)
{
    // The cheap differences first: most operations that differ stand elsewhere.
    return SameRect(a.bounds, b.bounds) && a.kind == b.kind && a.x == b.x && a.y == b.y && a.source == b.source &&
           a.version == b.version && a.flags == b.flags && a.colour == b.colour && a.opacity == b.opacity &&
           a.wholeSource == b.wholeSource && SameRect(a.area, b.area) && a.text == b.text;
}

void DrawList::AddBlt(int width, int height, std::int32_t x, std::int32_t y, const CGapiSurface& src,
                      const Rect* srcRect, std::uint32_t flags, const GDBLTFASTFX* fx)
{
    // The source's part that exists, placed as the blit places it.
    const std::int64_t areaLeft = srcRect != nullptr ? srcRect->left : 0;
    const std::int64_t areaTop = srcRect != nullptr ? srcRect->top : 0;
    // Cutting the source at its own edges shifts the destination too. With srcRect 4 left of a 16
    // wide source (-4..20) and x = 100, columns 0..16 remain and land on 104..120.
    const std::int64_t fromLeft = std::max<std::int64_t>(areaLeft, 0);
    const std::int64_t fromTop = std::max<std::int64_t>(areaTop, 0);
    const std::int64_t fromRight =
        std::min<std::int64_t>(srcRect != nullptr ? srcRect->right : src.GetWidth(), src.GetWidth());
    const std::int64_t fromBottom =
        std::min<std::int64_t>(srcRect != nullptr ? srcRect->bottom : src.GetHeight(), src.GetHeight());
    if (fromLeft >= fromRight || fromTop >= fromBottom) return;
    const std::int64_t left = std::int64_t{x} + (fromLeft - areaLeft);
    const std::int64_t top = std::int64_t{y} + (fromTop - areaTop);
    const Rect bounds = Within(width, height, left, top, left + (fromRight - fromLeft), top + (fromBottom - fromTop));
    if (IsEmpty(bounds)) return;

    Op& op = m_ops.emplace_back();
    op.kind = Op::Kind::Blt;
    op.bounds = bounds;
    // The position and area are kept as given, not clipped, so that Replay can repeat the same
    // call; only the bounds are trimmed.
    op.x = x;
    op.y = y;
    op.source = &src;
    op.version = src.Version();
    op.wholeSource = srcRect == nullptr;
    if (srcRect != nullptr) op.area = *srcRect;
    op.flags = flags;
    // The record is read only for the flags that use it, so it may be null otherwise. Unused
    // values keep their defaults and cannot make Same see a difference.
    if ((flags & GDBLTFAST_COLORFILL) != 0) op.colour = fx->colour;
    if ((flags & GDBLTFAST_OPACITY) != 0) op.opacity = fx->opacity;
}

void DrawList::AddFill(int width, int height, const Rect* rect, ColorRef colour, std::uint32_t flags,
                       const GDFILLRECTFX* fx)
{
    // A null rectangle is stored as the full target, so it records the same as an explicit one of
    // that size.
    const Rect area = rect != nullptr ? *rect : Rect{0, 0, width, height};
    const Rect bounds = Within(width, height, area.left, area.top, area.right, area.bottom);
    if (IsEmpty(bounds)) return;

    Op& op = m_ops.emplace_back();
    op.kind = Op::Kind::Fill;
    op.bounds = bounds;
    op.area = area;
    op.flags = flags;
    op.colour = colour;
    if ((flags & GDFILLRECT_OPACITY) != 0) op.opacity = fx->opacity;
}

void DrawList::AddText(int width, int height, std::int32_t x, std::int32_t y, const char* text,
                       const CGapiBitmapFont& font, std::uint32_t flags)
{
    // The bounds start at the aligned left edge, but the operation keeps the original x because
    // the flags align it again on replay.
    const std::int64_t pen = font.TextLeft(x, text, flags);
    const Rect bounds = Within(width, height, pen, y, pen + font.TextWidth(text), std::int64_t{y} + font.GetHeight());
    if (IsEmpty(bounds)) return;

    Op& op = m_ops.emplace_back();
    op.kind = Op::Kind::Text;
    op.bounds = bounds;
    op.x = x;
    op.y = y;
    op.source = &font;
    op.version = font.Version();
    op.flags = flags;
    // Copies the characters, so the caller's buffer may change afterwards.
    op.text = text;
}

void DrawList::Replay(CGapiSurface& target, const Rect& within) const
{
    DrawList* const recorder = target.m_recorder;
    const Rect clip = target.m_clip;
    // The recorder has to be detached first: with one set, the calls below would record instead of
    // draw, and could grow this very list during the loop.
    target.m_recorder = nullptr;
    target.m_clip = within;
    for (const Op& op : m_ops) {
        // Skipping is only a saving; the clip cuts operations that lie partly inside. The order
        // must stay, as translucent drawing depends on what is beneath.
        if (!Meet(op.bounds, within)) continue;
        switch (op.kind) {
        case Op::Kind::Blt: {
            const GDBLTFASTFX fx{op.colour, op.opacity};
            target.BltFast(op.x, op.y, op.source, op.wholeSource ? nullptr : &op.area, op.flags, &fx);
            break;
        }
        case Op::Kind::Fill: {
            const GDFILLRECTFX fx{op.opacity};
            target.FillRect(&op.area, op.colour, op.flags, &fx);
            break;
        }
        case Op::Kind::Text:
            // The cast holds because only AddText makes Text operations, and it stores a font as
            // their source.
            target.DrawTextA(op.x, op.y, op.text.c_str(), static_cast<const CGapiBitmapFont*>(op.source), op.flags);
            break;
        }
    }
    target.m_clip = clip;
    target.m_recorder = recorder;
}

void DrawList::MarkTiles(const Rect& rect, std::vector<std::uint8_t>& tiles, int columns)
{
    if (IsEmpty(rect) || columns <= 0) return;
    const int rows = static_cast<int>(tiles.size()) / columns;
    // The exclusive edge is stepped back by one before dividing: right = 16 ends in column 0,
    // right = 17 in column 1.
    const int lastColumn = std::min((rect.right - 1) / kTile, columns - 1);
    const int lastRow = std::min((rect.bottom - 1) / kTile, rows - 1);
    for (int row = std::max(rect.top, 0) / kTile; row <= lastRow; ++row) {
        for (int column = std::max(rect.left, 0) / kTile; column <= lastColumn; ++column) {
            // Flags are only ever set here, so marks from several calls add up.
            // FrameDamage::Compare searches for the value 1 exactly.
            tiles[static_cast<std::size_t>(row) * columns + column] = 1;
        }
    }
}

void DrawList::MarkChanged(const DrawList& before, const DrawList& now, std::vector<std::uint8_t>& tiles,
                           int columns)
{
    // The lists are matched in order, greedily: an operation of one that the other has a
    // little further on counts the ones skipped over as added or removed. Wherever no
    // unmatched operation reaches, both pictures are drawn by the same operations in the same
    // order, and so are equal.
    constexpr std::size_t kLookAhead = 16;
    const std::vector<Op>& a = before.m_ops;
    const std::vector<Op>& b = now.m_ops;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (Same(a[i], b[j])) {
            ++i;
            ++j;
            continue;
        }
        std::size_t skipA = 0;
        std::size_t skipB = 0;
        // The nearest match wins. Going from A B C to A C, B is skipped at k = 1 and only its
        // bounds are marked. An operation displaced beyond the window merely marks more tiles than
        // needed.
        for (std::size_t k = 1; k <= kLookAhead; ++k) {
            if (i + k < a.size() && Same(a[i + k], b[j])) {
                skipA = k;
                break;
            }
            if (j + k < b.size() && Same(a[i], b[j + k])) {
                skipB = k;
                break;
            }
        }
        if (skipA == 0 && skipB == 0) {
            // Changed in place.
            MarkTiles(a[i++].bounds, tiles, columns);
            // Both bounds count: the old place may be uncovered and the new one covered.
            MarkTiles(b[j++].bounds, tiles, columns);
            continue;
        }
        // At most one of the two skips is non-zero, so just one of these loops runs.
        for (; skipA > 0; --skipA) MarkTiles(a[i++].bounds, tiles, columns);
        for (; skipB > 0; --skipB) MarkTiles(b[j++].bounds, tiles, columns);
    }
    // What is left in either list has no partner; with an empty `before`, everything in `now` is
    // marked.
    for (; i < a.size(); ++i) MarkTiles(a[i].bounds, tiles, columns);
    for (; j < b.size(); ++j) MarkTiles(b[j].bounds, tiles, columns);
}
