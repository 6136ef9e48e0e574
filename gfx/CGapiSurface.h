// A 32-bit software picture: created from an embedded PNG, drawn with keyed and translucent
// blits, fills and bitmap text. Every call clips to the surface; nothing writes outside.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gfx/GapiTypes.h"

class CGapiBitmapFont;
class CGapiDisplay;
class DrawList;

class CGapiSurface {
public:
    // Largest width or height a surface (or a decoded PNG) may have.
    static constexpr int kMaxDimension = 4096;

    CGapiSurface() = default;
    ~CGapiSurface() = default;
    CGapiSurface(const CGapiSurface& other);
    CGapiSurface& operator=(const CGapiSurface& other);
    CGapiSurface(CGapiSurface&& other) noexcept;
    CGapiSurface& operator=(CGapiSurface&& other) noexcept;

    // From the embedded resource (type "PNG", id). A missing or corrupt picture leaves
    // the surface empty (0 x 0) and returns an error.
    std::uint32_t CreateSurface(unsigned resourceId, const char* type);
    // From PNG bytes.
    std::uint32_t CreateSurface(std::span<const unsigned char> png);
    // A black picture of the given size.
    std::uint32_t CreateSurface(int width, int height);

    std::uint32_t SetColorKey(ColorRef key);
    bool HasColorKey() const { return m_hasKey; }
    ColorRef GetColorKey() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }

    // Draws `src` (its `srcRect`, or all of it) with its top-left corner at (x, y).
    std::uint32_t BltFast(std::int32_t x, std::int32_t y, const CGapiSurface* src, const Rect* srcRect,
                          std::uint32_t flags, const GDBLTFASTFX* fx);

    // Fills `rect` (null: the whole surface).
    std::uint32_t FillRect(const Rect* rect, ColorRef colour, std::uint32_t flags, const GDFILLRECTFX* fx);

    // Writes a zero-terminated byte string with `font`, placed by `flags` relative to x.
    std::uint32_t DrawTextA(std::int32_t x, std::int32_t y, const char* text, const CGapiBitmapFont* font,
                            std::uint32_t flags);

    // Pixel access for the display, the font and tests. Colours as ColorRef.
    ColorRef GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ColorRef colour);

    // Raw rows of 0x00RRGGBB, `Pitch()` pixels apart. Writable pixels count as changed.
    const std::uint32_t* Pixels() const { return m_pixels; }
    std::uint32_t* Pixels()
    {
        Touched();
        return m_pixels;
    }
    int Pitch() const { return m_pitch; }

    // Changes whenever the picture, its size or its key may have: what was drawn from a
    // surface of the same version looks the same.
    std::uint64_t Version() const { return m_version; }

    // While `list` is set, the drawing calls only record into it what they would draw;
    // null draws again. Neither copied nor moved with the surface.
    void RecordInto(DrawList* list) { m_recorder = list; }
    bool Recording() const { return m_recorder != nullptr; }

    static std::uint32_t ToNative(ColorRef colour);
    static ColorRef FromNative(std::uint32_t pixel);

protected:
    void Touched() { m_version = ++s_lastVersion; }

private:
    friend class CGapiDisplay;
    friend class DrawList;
    // Makes this surface draw into memory it shares with the display (its back buffer).
    // The shared ownership keeps the memory valid for as long as the surface is bound.
    void Bind(std::shared_ptr<std::uint32_t[]> memory, int width, int height, int pitch);
    void Adopt(std::vector<std::uint32_t>&& pixels, int width, int height);
    // The part of the surface that the drawing calls may change now.
    Rect DrawableArea() const;
    void Clear();

    std::vector<std::uint32_t> m_storage;  // own pixels (empty while bound)
    std::shared_ptr<std::uint32_t[]> m_shared;  // the display's memory while bound
    std::uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    bool m_hasKey = false;
    std::uint32_t m_key = 0;  // native form
    std::uint64_t m_version = 0;
    static inline std::uint64_t s_lastVersion = 0;
    DrawList* m_recorder = nullptr;
    // What the drawing calls may change, within the surface; all of it but while a list is
    // drawn again within a rectangle.
    Rect m_clip{0, 0, kMaxDimension, kMaxDimension};
};
