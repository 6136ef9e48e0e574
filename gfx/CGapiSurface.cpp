#include "gfx/CGapiSurface.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/DrawList.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"

// On x86-64 the pixel loops are built for AVX-512, AVX2 and the baseline, and the loader
// picks the best one the processor runs: the wider vectors about halve the cost of a frame.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define CORVALEN_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define CORVALEN_PIXEL_LOOP
#endif

namespace {

// A rectangle in 64-bit coordinates, so that sums of 32-bit positions and sizes never overflow.
struct Box {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// Eight pixels in one vector. The compiler turns its operations into the widest instructions
// of the build (two SSE2 registers, or one AVX2 register).
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// The steps below work on one pixel (std::uint32_t) or eight (Pixels8) alike. They change
// their first argument in place, so no vector passes through a function boundary.

// Average with `tint` per channel, rounded up: flag 3's tint, half picture and half colour.
template <class P>
inline void Tint(P& v, std::uint32_t tint)
{
    v = (v | tint) - (((v ^ tint) >> 1) & 0x7F7F7F7Fu);
}

// `v` at opacity `alpha` (0..255) over `d`, per channel, rounded to nearest. Red and blue are
// worked on together in two 16-bit lanes; each lane's sum stays below 2^16.
template <class P>
inline void Mix(P& v, const P& d, std::uint32_t alpha, std::uint32_t inverse)
{
    P rb = (v & 0xFF00FFu) * alpha + (d & 0xFF00FFu) * inverse + 0x800080u;
    P g = ((v >> 8) & 0xFFu) * alpha + ((d >> 8) & 0xFFu) * inverse + 0x80u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    v = rb | (g << 8);
}

// Which pixels of the source are drawn and how; one instance of the row loop for each mix.
struct BlitParams {
    std::uint32_t key = 0;
    std::uint32_t tint = 0;
    std::uint32_t alpha = 255;
};

// What pixels s[0..n) drawn onto d[0..n) give, P being one pixel or eight.
template <bool UseKey, bool UseTint, bool UseOpacity, class P>
inline void Drawn(P& v, const std::uint32_t* d, const std::uint32_t* s, const BlitParams& p)
{
    P source;
    P below;
    std::memcpy(&source, s, sizeof source);
    if constexpr (UseKey || UseOpacity) std::memcpy(&below, d, sizeof below);
    v = source;
    if constexpr (UseTint) Tint(v, p.tint);
    if constexpr (UseOpacity) Mix(v, below, p.alpha, 255 - p.alpha);
    if constexpr (UseKey) v = source == p.key ? below : v;  // per lane for vectors
}

template <bool UseKey, bool UseTint, bool UseOpacity, class P>
inline void Draw(std::uint32_t* d, const std::uint32_t* s, const BlitParams& p)
{
    P v;
    Drawn<UseKey, UseTint, UseOpacity, P>(v, d, s, p);
    std::memcpy(d, &v, sizeof v);
}

// Rows are walked in chunks of eight pixels. A row's last pixels are covered by one more chunk
// that ends at the row's end and overlaps the one before; it is worked out from the row as it
// was, before anything is stored, so pixels drawn twice get the same value twice (and no load
// waits for an overlapping store). Mixing with what is below (opacity) ends pixel by pixel.
template <bool UseKey, bool UseTint, bool UseOpacity>
CORVALEN_PIXEL_LOOP void BlitRows(std::uint32_t* __restrict dst, std::int64_t dstPitch,
                                  const std::uint32_t* __restrict src, std::int64_t srcPitch, int width, int height,
                                  const BlitParams& p)
{
    const bool overlapTail = !UseOpacity && width >= kLanes && width % kLanes != 0;
    const int chunked = width - width % kLanes;
    for (int row = 0; row < height; ++row) {
        std::uint32_t* d = dst + row * dstPitch;
        const std::uint32_t* s = src + row * srcPitch;
        if constexpr (!UseKey && !UseTint && !UseOpacity) {
            std::memcpy(d, s, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        } else {
            Pixels8 tail;
            if (overlapTail) Drawn<UseKey, UseTint, UseOpacity, Pixels8>(tail, d + width - kLanes, s + width - kLanes, p);
            for (int i = 0; i < chunked; i += kLanes) Draw<UseKey, UseTint, UseOpacity, Pixels8>(d + i, s + i, p);
            if (overlapTail) {
                std::memcpy(d + width - kLanes, &tail, sizeof tail);
            } else {
                for (int i = chunked; i < width; ++i) Draw<UseKey, UseTint, UseOpacity, std::uint32_t>(d + i, s + i, p);
            }
        }
    }
}

using RowLoop = void (*)(std::uint32_t*, std::int64_t, const std::uint32_t*, std::int64_t, int, int,
                         const BlitParams&);

RowLoop ChooseLoop(bool key, bool tint, bool opacity)
{
    static constexpr RowLoop loops[8] = {
        BlitRows<false, false, false>, BlitRows<true, false, false>, BlitRows<false, true, false>,
        BlitRows<true, true, false>,   BlitRows<false, false, true>, BlitRows<true, false, true>,
        BlitRows<false, true, true>,   BlitRows<true, true, true>,
    };
    return loops[(key ? 1 : 0) | (tint ? 2 : 0) | (opacity ? 4 : 0)];
}

bool Overlaps(const CGapiSurface& a, const CGapiSurface& b)
{
    if (a.IsEmpty() || b.IsEmpty()) return false;
    const auto begin = [](const CGapiSurface& s) { return reinterpret_cast<std::uintptr_t>(s.Pixels()); };
    const auto end = [&](const CGapiSurface& s) {
        return begin(s) + static_cast<std::uintptr_t>(s.Pitch()) * static_cast<std::uintptr_t>(s.GetHeight()) *
                              sizeof(std::uint32_t);
    };
    return begin(a) < end(b) && begin(b) < end(a);
}

// Draws `area` of `src` (clipped to the source) with the area's top-left corner at (x, y),
// clipped to `limits` (within `dst`). Every coordinate is 64-bit, so no input can overflow.
void ClippedBlit(CGapiSurface& dst, const Box& limits, std::int64_t x, std::int64_t y, const CGapiSurface& src,
                 Box area, RowLoop loop, const BlitParams& params)
{
    const Box from{std::max<std::int64_t>(area.left, 0), std::max<std::int64_t>(area.top, 0),
                   std::min<std::int64_t>(area.right, src.GetWidth()),
                   std::min<std::int64_t>(area.bottom, src.GetHeight())};
    if (from.left >= from.right || from.top >= from.bottom) return;
    const std::int64_t dx = x + (from.left - area.left);
    const std::int64_t dy = y + (from.top - area.top);
    const Box to{std::max<std::int64_t>(dx, limits.left), std::max<std::int64_t>(dy, limits.top),
                 std::min<std::int64_t>(dx + (from.right - from.left), limits.right),
                 std::min<std::int64_t>(dy + (from.bottom - from.top), limits.bottom)};
    if (to.left >= to.right || to.top >= to.bottom) return;

    const std::int64_t sx = from.left + (to.left - dx);
    const std::int64_t sy = from.top + (to.top - dy);
    const int width = static_cast<int>(to.right - to.left);
    const int height = static_cast<int>(to.bottom - to.top);

    if (Overlaps(dst, src)) {
        // Drawing a surface onto itself (or onto memory it shares): work from a copy.
        const CGapiSurface copy(src);
        loop(dst.Pixels() + to.top * dst.Pitch() + to.left, dst.Pitch(),
             copy.Pixels() + sy * copy.Pitch() + sx, copy.Pitch(), width, height, params);
        return;
    }
    loop(dst.Pixels() + to.top * dst.Pitch() + to.left, dst.Pitch(), src.Pixels() + sy * src.Pitch() + sx,
         src.Pitch(), width, height, params);
}

Box Limits(const Rect& area) { return Box{area.left, area.top, area.right, area.bottom}; }

std::uint32_t ClampOpacity(std::uint32_t opacity) { return std::min<std::uint32_t>(opacity, 255); }

CORVALEN_PIXEL_LOOP void FillRows(std::uint32_t* first, std::int64_t pitch, int width, int height,
                                  std::uint32_t colour)
{
    Pixels8 chunk;
    for (int i = 0; i < kLanes; ++i) chunk[i] = colour;
    for (int row = 0; row < height; ++row) {
        std::uint32_t* d = first + row * pitch;
        if (width < kLanes) {
            for (int i = 0; i < width; ++i) d[i] = colour;
            continue;
        }
        // Chunks of eight, the last one ending at the row's end (see BlitRows).
        for (int i = 0; i + kLanes <= width; i += kLanes) std::memcpy(d + i, &chunk, sizeof chunk);
        std::memcpy(d + width - kLanes, &chunk, sizeof chunk);
    }
}

// Every byte of a pixel is one channel, the unused top byte too. Two channels share a 32-bit
// lane, one in each 16-bit half (blue and red; green and the top byte): byte * (255 - alpha)
// plus the colour's part and the rounding term stays below 2^16, so the halves never carry
// into each other. Vectors work on the halves as 16-bit lanes, with 16-bit multiplies.
using Halves16 = std::uint16_t __attribute__((vector_size(32)));

inline void BlendOver(std::uint32_t& v, std::uint32_t inverse, std::uint32_t shareLow, std::uint32_t shareHigh)
{
    std::uint32_t low = (v & 0x00FF00FFu) * inverse + shareLow;
    std::uint32_t high = ((v >> 8) & 0x00FF00FFu) * inverse + shareHigh;
    // Per half: v * 257 >> 16, which is (v + (v >> 8)) >> 8 for every 16-bit v.
    low = ((low + ((low >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    high = (high + ((high >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    v = low | high;
}

inline void BlendOver(Pixels8& v, const Halves16& inverse, const Halves16& shareLow, const Halves16& shareHigh)
{
    auto low = reinterpret_cast<Halves16>(v & 0x00FF00FFu) * inverse + shareLow;
    auto high = reinterpret_cast<Halves16>((v >> 8) & 0x00FF00FFu) * inverse + shareHigh;
    low = (low + (low >> 8)) >> 8;
    high = (high + (high >> 8)) >> 8;
    v = reinterpret_cast<Pixels8>(low | (high << 8));
}

CORVALEN_PIXEL_LOOP void BlendFillRows(std::uint32_t* first, std::int64_t pitch, int width, int height,
                                       std::uint32_t colour, std::uint32_t alpha)
{
    const std::uint32_t inverse = 255 - alpha;
    // The colour's part of every channel, with the rounding term, in the same two halves.
    const std::uint32_t shareLow = (colour & 0x00FF00FFu) * alpha + 0x00800080u;
    const std::uint32_t shareHigh = ((colour >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
    Pixels8 lowPattern;
    Pixels8 highPattern;
    for (int i = 0; i < kLanes; ++i) {
        lowPattern[i] = shareLow;
        highPattern[i] = shareHigh;
    }
    const Halves16 inverses = reinterpret_cast<Halves16>(Pixels8{} + (inverse | inverse << 16));
    const auto lows = reinterpret_cast<Halves16>(lowPattern);
    const auto highs = reinterpret_cast<Halves16>(highPattern);
    const int chunked = width - width % kLanes;
    for (int row = 0; row < height; ++row) {
        std::uint32_t* d = first + row * pitch;
        // Each pixel is read before it is written, so unlike the copies no chunk may overlap.
        for (int i = 0; i < chunked; i += kLanes) {
            Pixels8 v;
            std::memcpy(&v, d + i, sizeof v);
            BlendOver(v, inverses, lows, highs);
            std::memcpy(d + i, &v, sizeof v);
        }
        for (int i = chunked; i < width; ++i) BlendOver(d[i], inverse, shareLow, shareHigh);
    }
}

}  // namespace

CGapiSurface::CGapiSurface(const CGapiSurface& other)
    : m_width(other.m_width), m_height(other.m_height), m_pitch(other.m_width), m_hasKey(other.m_hasKey),
      m_key(other.m_key)
{
    // Always an owning copy, also of a surface bound to the display.
    m_storage.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    for (int row = 0; row < m_height; ++row) {
        std::memcpy(m_storage.data() + static_cast<std::size_t>(row) * m_width,
                    other.m_pixels + static_cast<std::size_t>(row) * other.m_pitch,
                    static_cast<std::size_t>(m_width) * sizeof(std::uint32_t));
    }
    m_pixels = m_storage.empty() ? nullptr : m_storage.data();
    Touched();
}

CGapiSurface& CGapiSurface::operator=(const CGapiSurface& other)
{
    if (this != &other) {
        CGapiSurface copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CGapiSurface::CGapiSurface(CGapiSurface&& other) noexcept
    : m_storage(std::move(other.m_storage)), m_shared(std::move(other.m_shared)), m_pixels(other.m_pixels),
      m_width(other.m_width), m_height(other.m_height), m_pitch(other.m_pitch), m_hasKey(other.m_hasKey),
      m_key(other.m_key), m_version(other.m_version)
{
    other.Clear();
}

CGapiSurface& CGapiSurface::operator=(CGapiSurface&& other) noexcept
{
    if (this != &other) {
        m_storage = std::move(other.m_storage);
        m_shared = std::move(other.m_shared);
        m_pixels = other.m_pixels;
        m_width = other.m_width;
        m_height = other.m_height;
        m_pitch = other.m_pitch;
        m_hasKey = other.m_hasKey;
        m_key = other.m_key;
        m_version = other.m_version;
        other.Clear();
    }
    return *this;
}

void CGapiSurface::Clear()
{
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_shared.reset();
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_pitch = 0;
    m_hasKey = false;
    m_key = 0;
    Touched();
}

void CGapiSurface::Adopt(std::vector<std::uint32_t>&& pixels, int width, int height)
{
    Clear();
    m_storage = std::move(pixels);
    m_width = width;
    m_height = height;
    m_pitch = width;
    m_pixels = m_storage.data();
    Touched();
}

void CGapiSurface::Bind(std::shared_ptr<std::uint32_t[]> memory, int width, int height, int pitch)
{
    Clear();
    m_shared = std::move(memory);
    m_pixels = m_shared.get();
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_recorder = nullptr;
    Touched();
}

std::uint32_t CGapiSurface::CreateSurface(unsigned resourceId, const char* type)
{
    if (type == nullptr) {
        Clear();
        return GDERR_INVALIDPARAMS;
    }
    const std::span<const unsigned char> data = platform::FindResource(type, resourceId);
    if (data.empty()) {
        Clear();
        return GDERR_NOTFOUND;
    }
    return CreateSurface(data);
}

std::uint32_t CGapiSurface::CreateSurface(std::span<const unsigned char> png)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    if (!DecodePng(png, width, height, pixels)) {
        Clear();
        return GDERR_BADIMAGE;
    }
    Adopt(std::move(pixels), width, height);
    return GD_OK;
}

std::uint32_t CGapiSurface::CreateSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
        Clear();
        return GDERR_INVALIDPARAMS;
    }
    Adopt(std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u),
          width, height);
    return GD_OK;
}

std::uint32_t CGapiSurface::SetColorKey(ColorRef key)
{
    m_hasKey = true;
    m_key = ToNative(key);
    Touched();
    return GD_OK;
}

Rect CGapiSurface::DrawableArea() const
{
    return Rect{std::max(m_clip.left, 0), std::max(m_clip.top, 0), std::min(m_clip.right, m_width),
                std::min(m_clip.bottom, m_height)};
}

ColorRef CGapiSurface::GetColorKey() const { return m_hasKey ? FromNative(m_key) : 0; }

std::uint32_t CGapiSurface::BltFast(std::int32_t x, std::int32_t y, const CGapiSurface* src, const Rect* srcRect,
                                    std::uint32_t flags, const GDBLTFASTFX* fx)
{
    constexpr std::uint32_t known = GDBLTFAST_KEYSRC | GDBLTFAST_COLORFILL | GDBLTFAST_OPACITY;
    if (src == nullptr || (flags & ~known) != 0) return GDERR_INVALIDPARAMS;
    const bool tint = (flags & GDBLTFAST_COLORFILL) != 0;
    const bool opacity = (flags & GDBLTFAST_OPACITY) != 0;
    if ((tint || opacity) && fx == nullptr) return GDERR_INVALIDPARAMS;
    if (m_recorder != nullptr) {
        m_recorder->AddBlt(m_width, m_height, x, y, *src, srcRect, flags, fx);
        return GD_OK;
    }
    // A source without a key has no colour to skip.
    const bool key = (flags & GDBLTFAST_KEYSRC) != 0 && src->m_hasKey;

    BlitParams params;
    params.key = src->m_key;
    if (tint) params.tint = ToNative(fx->colour);
    if (opacity) params.alpha = ClampOpacity(fx->opacity);

    const Box area = srcRect != nullptr ? Box{srcRect->left, srcRect->top, srcRect->right, srcRect->bottom}
                                        : Box{0, 0, src->m_width, src->m_height};
    ClippedBlit(*this, Limits(DrawableArea()), x, y, *src, area, ChooseLoop(key, tint, opacity), params);
    return GD_OK;
}

std::uint32_t CGapiSurface::FillRect(const Rect* rect, ColorRef colour, std::uint32_t flags,
                                     const GDFILLRECTFX* fx)
{
    if ((flags & ~GDFILLRECT_OPACITY) != 0) return GDERR_INVALIDPARAMS;
    const bool opacity = (flags & GDFILLRECT_OPACITY) != 0;
    if (opacity && fx == nullptr) return GDERR_INVALIDPARAMS;
    if (m_recorder != nullptr) {
        m_recorder->AddFill(m_width, m_height, rect, colour, flags, fx);
        return GD_OK;
    }

    const Box limits = Limits(DrawableArea());
    Box box = rect != nullptr ? Box{rect->left, rect->top, rect->right, rect->bottom}
                              : Box{0, 0, m_width, m_height};
    box.left = std::max<std::int64_t>(box.left, limits.left);
    box.top = std::max<std::int64_t>(box.top, limits.top);
    box.right = std::min<std::int64_t>(box.right, limits.right);
    box.bottom = std::min<std::int64_t>(box.bottom, limits.bottom);
    if (box.left >= box.right || box.top >= box.bottom) return GD_OK;

    const int width = static_cast<int>(box.right - box.left);
    const int height = static_cast<int>(box.bottom - box.top);
    std::uint32_t* first = m_pixels + box.top * m_pitch + box.left;
    if (opacity) {
        BlendFillRows(first, m_pitch, width, height, ToNative(colour), ClampOpacity(fx->opacity));
    } else {
        FillRows(first, m_pitch, width, height, ToNative(colour));
    }
    return GD_OK;
}

std::uint32_t CGapiSurface::DrawTextA(std::int32_t x, std::int32_t y, const char* text,
                                      const CGapiBitmapFont* font, std::uint32_t flags)
{
    if (text == nullptr || font == nullptr) return GDERR_INVALIDPARAMS;
    if (flags != GDDRAWTEXT_LEFT && flags != GDDRAWTEXT_CENTER && flags != GDDRAWTEXT_RIGHT) {
        return GDERR_INVALIDPARAMS;
    }
    if (m_recorder != nullptr) {
        m_recorder->AddText(m_width, m_height, x, y, text, *font, flags);
        return GD_OK;
    }
    const Box limits = Limits(DrawableArea());
    std::int64_t pen = font->TextLeft(x, text, flags);

    // Glyphs are white on the key colour (black unless the font says otherwise); the marker
    // row 0 is never drawn.
    BlitParams params;
    params.key = font->HasColorKey() ? ToNative(font->GetColorKey()) : 0;
    const RowLoop loop = ChooseLoop(true, false, false);
    const std::int64_t spacing = font->Spacing();
    for (const char* c = text; *c != '\0'; ++c) {
        if (pen >= limits.right) break;  // everything further lies right of what may change
        const CGapiBitmapFont::Glyph* glyph = font->GlyphFor(static_cast<unsigned char>(*c));
        if (glyph == nullptr) continue;
        const Box area{glyph->x, 1, static_cast<std::int64_t>(glyph->x) + glyph->width, font->GetHeight()};
        ClippedBlit(*this, limits, pen, y, *font, area, loop, params);
        pen += glyph->width + spacing;
    }
    return GD_OK;
}

ColorRef CGapiSurface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return FromNative(m_pixels[static_cast<std::size_t>(y) * m_pitch + x]);
}

void CGapiSurface::SetPixel(int x, int y, ColorRef colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * m_pitch + x] = ToNative(colour);
    Touched();
}

std::uint32_t CGapiSurface::ToNative(ColorRef colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

ColorRef CGapiSurface::FromNative(std::uint32_t pixel)
{
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}
