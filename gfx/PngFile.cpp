/*
 * Turns picture bytes into 0x00RRGGBB pixels and surfaces into PNG bytes or files, and compares
 * two surfaces pixel by pixel. Decoding looks for the raw picture form first, which needs no
 * library, and hands other data to libspng; encoding rests on libspng alone, so a build without it
 * cannot save. The decoder and encoder clear their outputs at the start and fill them only after
 * the last check, so a failure never leaves half a picture.
 */
#include "gfx/PngFile.h"

#if CORVALEN_HAVE_SPNG
#include <spng.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "gfx/RawPicture.h"

#if CORVALEN_HAVE_SPNG
namespace {

// Lets the decoder and encoder return at any failed call without freeing the context by hand.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// libspng gives the encoded buffer away as malloc memory, so it must go back through free, not
// delete.
struct MallocDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Pictures come from outside the program: cap what one chunk and all cached ancillary
// chunks (text, profiles) may take, besides the picture size itself. libspng wants the
// cache limit at least as large as the chunk limit.
constexpr std::size_t kMaxChunkBytes = std::size_t{1} << 22;
// 8 MiB, twice the 4 MiB chunk limit; keep it at least equal when changing either.
constexpr std::size_t kMaxCacheBytes = std::size_t{1} << 23;

}  // namespace
#endif

bool DecodePng(std::span<const unsigned char> png, int& width, int& height, std::vector<std::uint32_t>& pixels,
               std::vector<std::uint8_t>* alpha)
{
    width = 0;
    height = 0;
    pixels.clear();
    if (alpha != nullptr) alpha->clear();
    if (png.empty()) return false;
    // Must come before libspng, which would refuse this form for its missing PNG signature. Both
    // forms obey the same limit a side.
    if (IsRawPicture(png)) return DecodeRawPicture(png, CGapiSurface::kMaxDimension, width, height, pixels, alpha);

#if CORVALEN_HAVE_SPNG
    Context ctx(spng_ctx_new(0));
    if (!ctx) return false;
    constexpr auto limit = static_cast<std::uint32_t>(CGapiSurface::kMaxDimension);
    // Set before the header is read, so an oversized picture fails there, before its pixels are
    // allocated.
    if (spng_set_image_limits(ctx.get(), limit, limit) != 0) return false;
    if (spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxCacheBytes) != 0) return false;
    if (spng_set_png_buffer(ctx.get(), png.data(), png.size()) != 0) return false;

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return false;
    const std::size_t count = static_cast<std::size_t>(ihdr.width) * ihdr.height;
    // The decoder writes `size` bytes into `count` 32-bit words, so the two must agree: 240 x 320
    // gives 76800 pixels and 307200 bytes.
    if (ihdr.width == 0 || ihdr.height == 0 || size != count * 4) return false;

    // Decode RGBA bytes straight into the pixel vector, then turn each into 0x00RRGGBB in place.
    std::vector<std::uint32_t> out(count);
    if (spng_decode_image(ctx.get(), out.data(), size, SPNG_FMT_RGBA8, 0) != 0) return false;
    auto* bytes = reinterpret_cast<const unsigned char*>(out.data());
    std::vector<std::uint8_t> opacity;
    if (alpha != nullptr) {
        opacity.resize(count);
        // Opacity has to be copied out now, because the next loop overwrites these bytes with
        // finished pixels.
        for (std::size_t i = 0; i < count; ++i) opacity[i] = bytes[i * 4 + 3];
    }
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes + i * 4;
        // All three bytes are read before their word is replaced, so working in place is sound.
        // Bytes 12 34 56 FF (hex) become 0x00123456 whatever the machine's byte order.
        const std::uint32_t value = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        out[i] = value;
    }

    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    pixels = std::move(out);
    if (alpha != nullptr) *alpha = std::move(opacity);
    return true;
#else
    // A build without a PNG decoder reads only the pictures the embedder decoded.
    return false;
#endif
}

bool EncodePng(const CGapiSurface& surface, std::vector<unsigned char>& png)
{
    png.clear();
    if (surface.IsEmpty()) return false;
#if CORVALEN_HAVE_SPNG
    const int width = surface.GetWidth();
    const int height = surface.GetHeight();

    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Pitch counts pixels, not bytes, and may exceed the width; the rows of `rgb` are packed
        // without a gap.
        const std::uint32_t* row = surface.Pixels() + static_cast<std::size_t>(y) * surface.Pitch();
        unsigned char* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            out[x * 3 + 0] = static_cast<unsigned char>(row[x] >> 16);
            out[x * 3 + 1] = static_cast<unsigned char>(row[x] >> 8);
            out[x * 3 + 2] = static_cast<unsigned char>(row[x]);
        }
    }

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return false;
    // Has to precede the encoding, or there is no internal buffer to fetch at the end.
    if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0) return false;
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return false;
    // SPNG_FMT_PNG means the input already has the header's layout, so `rgb` must stay at 3 bytes
    // a pixel as long as the header says 8-bit truecolor. Finalizing writes the closing chunk.
    if (spng_encode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return false;
    }
    std::size_t length = 0;
    int error = 0;
    std::unique_ptr<void, MallocDeleter> buffer(spng_get_png_buffer(ctx.get(), &length, &error));
    if (!buffer || error != 0) return false;
    const auto* data = static_cast<const unsigned char*>(buffer.get());
    png.assign(data, data + length);
    return true;
#else
    return false;  // no encoder in this build
#endif
}

// Encodes in memory before opening the file, so a failed encoding leaves an existing file
// untouched.
bool SavePng(const CGapiSurface& surface, const std::filesystem::path& path)
{
    std::vector<unsigned char> png;
    if (!EncodePng(surface, png)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered; an error that shows only then, such as a full disk,
    // is caught by the test below.
    file.close();
    return static_cast<bool>(file);
}

std::size_t CountDifferentPixels(const CGapiSurface& a, const CGapiSurface& b, int tolerance)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        const auto area = [](const CGapiSurface& s) {
            return static_cast<std::size_t>(s.GetWidth()) * static_cast<std::size_t>(s.GetHeight());
        };
        return std::max(area(a), area(b));
    }
    std::size_t count = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        const std::uint32_t* ra = a.Pixels() + static_cast<std::size_t>(y) * a.Pitch();
        const std::uint32_t* rb = b.Pixels() + static_cast<std::size_t>(y) * b.Pitch();
        for (int x = 0; x < a.GetWidth(); ++x) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int ca = static_cast<int>((ra[x] >> shift) & 0xFFu);
                const int cb = static_cast<int>((rb[x] >> shift) & 0xFFu);
                // Strictly greater: with a tolerance of 3, channels of 100 and 103 match and 100
                // and 104 do not. The top byte is never compared.
                if (std::abs(ca - cb) > tolerance) {
                    ++count;
                    // One channel is enough; going on would count the same pixel up to three
                    // times.
                    break;
                }
            }
        }
    }
    return count;
}
