// A frame as the list of what was drawn into it, in order: each blit, fill and text with
// everything that decides its pixels (the source picture's identity and version included)
// and the rectangle it may touch. Two frames' lists, compared, tell where the pictures can
// differ; a list drawn again within a rectangle gives there exactly the pixels that drawing
// it whole gives, so a kept picture needs composing only where its frame changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/GapiTypes.h"

class CGapiSurface;
class CGapiBitmapFont;

class DrawList {
public:
    struct Op {
        enum class Kind : std::uint8_t { Blt, Fill, Text };
        Kind kind = Kind::Blt;
        Rect bounds;                          // the pixels of the target it may touch
        std::int32_t x = 0;                   // blits and text
        std::int32_t y = 0;
        const CGapiSurface* source = nullptr; // the blit's picture or the text's font
        std::uint64_t version = 0;            // of the source, as it was drawn
        Rect area;                            // of the source (blits), or the fill's rectangle
        bool wholeSource = true;              // blits: no source rectangle given
        std::uint32_t flags = 0;
        ColorRef colour = 0;                  // tint or fill colour
        std::uint32_t opacity = 255;
        std::string text;
    };
    // Whether two operations draw the same pixels.
    static bool Same(const Op& a, const Op& b);

    void Clear() { m_ops.clear(); }
    bool Empty() const { return m_ops.empty(); }
    std::size_t Size() const { return m_ops.size(); }
    const std::vector<Op>& Ops() const { return m_ops; }

    // What a target's drawing calls record once they have checked their arguments; a call
    // that draws nothing on a `width` x `height` target records nothing.
    void AddBlt(int width, int height, std::int32_t x, std::int32_t y, const CGapiSurface& src, const Rect* srcRect,
                std::uint32_t flags, const GDBLTFASTFX* fx);
    void AddFill(int width, int height, const Rect* rect, ColorRef colour, std::uint32_t flags,
                 const GDFILLRECTFX* fx);
    void AddText(int width, int height, std::int32_t x, std::int32_t y, const char* text,
                 const CGapiBitmapFont& font, std::uint32_t flags);

    // Draws every operation that touches `within` into `target`, in order, changing no pixel
    // outside it.
    void Replay(CGapiSurface& target, const Rect& within) const;

    // Marks in `tiles` (a row after row grid of kTile x kTile tiles, `columns` a row) every
    // tile where a picture drawn from `before` and one drawn from `now` can differ: the
    // bounds of the operations of either list that the other has not in the same order.
    static constexpr int kTile = 16;
    static void MarkChanged(const DrawList& before, const DrawList& now, std::vector<std::uint8_t>& tiles,
                            int columns);
    // Marks the tiles that `rect` touches.
    static void MarkTiles(const Rect& rect, std::vector<std::uint8_t>& tiles, int columns);

private:
    std::vector<Op> m_ops;
};
