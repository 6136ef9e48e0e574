/*
 * Finds the parts of a picture that differ from a kept copy, refreshes the copy there and reports
 * them as rectangles. Compare works down the picture in bands one tile high, joins neighbouring
 * changed tiles of a band into runs, and hands each run to Add, which stacks matching runs of
 * successive bands. The copy is packed with `width` pixels a row, while the incoming picture steps
 * by `pitch`, so rows are addressed separately. The returned list is a member that the next
 * Compare overwrites.
 */
#include "gfx/FrameDamage.h"

#include <algorithm>
#include <cstring>

void FrameDamage::Add(platform::PictureRect rect)
{
    // A run of tiles directly below one of the same span grows that one instead.
    for (platform::PictureRect& above : m_rects) {
        // Bands arrive from top to bottom, so only growth downwards needs checking: {16, 0, 32,
        // 16} followed by {16, 16, 32, 16} becomes {16, 0, 32, 32}.
        if (above.x == rect.x && above.width == rect.width && above.y + above.height == rect.y) {
            above.height += rect.height;
            return;
        }
    }
    m_rects.push_back(rect);
}

const std::vector<platform::PictureRect>& FrameDamage::Compare(const std::uint32_t* pixels, int width, int height,
                                                               int pitch, const std::vector<std::uint8_t>* tiles)
{
    m_rects.clear();
    m_whole = false;
    // A missing or sizeless picture reports no change and leaves the kept copy as it was.
    if (pixels == nullptr || width <= 0 || height <= 0) return m_rects;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    // Forget sets the kept size to zero, which cannot match here because both dimensions are
    // positive by now.
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_kept.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            std::memcpy(m_kept.data() + static_cast<std::size_t>(y) * width,
                        pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
        }
        m_whole = true;
        m_rects.push_back(platform::PictureRect{0, 0, width, height});
        return m_rects;
    }

    // Rounded up so that a partial tile at the edge counts: a width of 100 gives 7 columns, the
    // last 4 pixels wide.
    const int columns = (width + kTile - 1) / kTile;
    const int bands = (height + kTile - 1) / kTile;
    if (tiles != nullptr && tiles->size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(bands)) {
        tiles = nullptr;  // a grid of another picture tells nothing of this one
    }
    std::vector<bool> dirty(static_cast<std::size_t>(columns));
    for (int top = 0; top < height; top += kTile) {
        const int rows = std::min(kTile, height - top);
        const std::uint8_t* candidates =
            tiles != nullptr ? tiles->data() + static_cast<std::size_t>(top / kTile) * columns : nullptr;
        // A band without a flag is passed over without reading its pixels.
        if (candidates != nullptr && std::find(candidates, candidates + columns, 1) == candidates + columns) continue;
        std::fill(dirty.begin(), dirty.end(), false);
        bool any = false;
        for (int y = top; y < top + rows; ++y) {
            const std::uint32_t* now = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
            const std::uint32_t* kept = m_kept.data() + static_cast<std::size_t>(y) * width;
            // Most rows are unchanged: one comparison of the row finds that.
            if (candidates == nullptr && std::memcmp(now, kept, rowBytes) == 0) continue;
            for (int c = 0; c < columns; ++c) {
                // One differing row settles a tile, so later rows skip it; unflagged tiles are
                // taken as equal.
                if (dirty[c] || (candidates != nullptr && candidates[c] == 0)) continue;
                const int left = c * kTile;
                const int span = std::min(kTile, width - left);
                if (std::memcmp(now + left, kept + left, static_cast<std::size_t>(span) * sizeof(std::uint32_t)) != 0) {
                    dirty[c] = any = true;
                }
            }
        }
        if (!any) continue;
        for (int c = 0; c < columns;) {
            if (!dirty[c]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && dirty[c]) ++c;
            const int left = first * kTile;
            // The last tile may reach past the picture: columns 2 and 3 of a 60 wide picture give
            // 32..60, not 32..64.
            const int right = std::min(c * kTile, width);
            for (int y = top; y < top + rows; ++y) {
                // Only the changed runs need copying, since the rest already matches; without this
                // the next Compare would report them again.
                std::memcpy(m_kept.data() + static_cast<std::size_t>(y) * width + left,
                            pixels + static_cast<std::ptrdiff_t>(y) * pitch + left,
                            static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
            }
            Add(platform::PictureRect{left, top, right - left, rows});
        }
    }
    if (m_rects.size() > kMaxRects) {
        // The box grows from the first rectangle by its far edges, and the size is derived at the
        // end: {0, 0, 16, 16} and {32, 48, 16, 16} span {0, 0, 48, 64}. The kept copy is already
        // up to date, so this widens only the report.
        platform::PictureRect box = m_rects.front();
        int right = box.x + box.width;
        int bottom = box.y + box.height;
        for (const platform::PictureRect& r : m_rects) {
            box.x = std::min(box.x, r.x);
            box.y = std::min(box.y, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        box.width = right - box.x;
        box.height = bottom - box.y;
        m_rects.assign(1, box);
    }
    return m_rects;
}
