// What changed between the picture a window shows and the next one: the new picture is
// compared with a kept copy of the last shown one in tiles of kTile x kTile pixels, and the
// tiles that differ are merged into a few rectangles. The copy is brought up to date as it
// goes, so it always equals what the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Backend.h"

class FrameDamage {
public:
    static constexpr int kTile = 16;
    // More rectangles than this cost more to put one by one than their bounding box.
    static constexpr std::size_t kMaxRects = 12;

    // Compares the `width` x `height` picture (`pitch` pixels a row) with the kept one and
    // gives what changed; nothing for an identical picture. The first picture, one of another
    // size and one after Forget change whole. With `tiles` (a flag per tile, row after row)
    // the picture is known equal to the kept one outside the flagged tiles, which alone are
    // compared.
    const std::vector<platform::PictureRect>& Compare(const std::uint32_t* pixels, int width, int height, int pitch,
                                                      const std::vector<std::uint8_t>* tiles = nullptr);
    // The window lost its picture (a paint, a new size): the next one changes whole.
    void Forget() { m_width = m_height = 0; }
    // Whether the last Compare found the whole picture changed for want of a kept one.
    bool WasWhole() const { return m_whole; }

    const std::vector<std::uint32_t>& Kept() const { return m_kept; }

private:
    void Add(platform::PictureRect rect);

    std::vector<std::uint32_t> m_kept;
    int m_width = 0;
    int m_height = 0;
    bool m_whole = false;
    std::vector<platform::PictureRect> m_rects;
};
