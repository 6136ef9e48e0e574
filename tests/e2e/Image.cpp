/*
 * Turns PNG files into packed ARGB pixels and back, and decides whether a screenshot agrees with a
 * golden. The golden's alpha byte is a check mode rather than opacity: MakeGolden writes it,
 * SavePng and LoadPng carry it through the file unchanged, and CountMismatches reads it back. Both
 * comparison functions rely on UnderBox for the blended colour, so making and checking a golden
 * use the same arithmetic. Crop, Shrink and BlocksUniform work on plain pixels and give alpha no
 * special meaning.
 */
#include "tests/e2e/Image.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace e2e {
namespace {

// Frees the libspng context on every path out, including the early returns after a failed call.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

// Leaves `image` untouched on failure, because its fields are assigned only after the whole
// picture has decoded.
bool LoadPng(const std::filesystem::path& path, Image& image)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // libspng reads from this buffer without copying it, so it is declared before the context and
    // outlives it.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Context ctx(spng_ctx_new(0));
    if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return false;
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return false;
    std::vector<unsigned char> rgba(size);
    if (spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, 0) != 0) return false;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const unsigned char* p = &rgba[i * 4];
        // Bytes 11 22 33 80 in RGBA order become 0x80112233. Widening before the shift keeps a
        // high alpha out of the sign bit of an int.
        image.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

bool SavePng(const Image& image, const std::filesystem::path& path)
{
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        rgba[i * 4 + 0] = static_cast<unsigned char>(Channel(p, 16));
        rgba[i * 4 + 1] = static_cast<unsigned char>(Channel(p, 8));
        rgba[i * 4 + 2] = static_cast<unsigned char>(Channel(p, 0));
        rgba[i * 4 + 3] = static_cast<unsigned char>(Channel(p, 24));
    }
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return false;
    // Makes the encoder collect its output in memory, which spng_get_png_buffer needs further
    // down.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(image.width);
    ihdr.height = static_cast<std::uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return false;
    if (spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return false;
    std::size_t size = 0;
    int error = 0;
    // Ownership of the encoded buffer passes to the caller, who must release it with free; freeing
    // the context does not do that.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &size, &error), &std::free);
    if (error != 0 || buffer == nullptr) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(buffer.get()), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::uint32_t UnderBox(std::uint32_t under)
{
    // The game's translucent fill: each channel (v * (255 - a) + c * a) / 255, rounded.
    constexpr std::uint32_t kAlpha = 180;
    constexpr std::uint32_t kFill[3] = {0x00, 0x82, 0x50};  // red, green, blue
    std::uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const std::uint32_t v = Channel(under, shift) * (255 - kAlpha) + kFill[c] * kAlpha + 128;
        // Multiplying by 257 and shifting by 16 divides by 255, and the 128 added above makes it
        // round to nearest. White gives red 75, green 167 and blue 131, so 0xFFFFFFFF becomes
        // 0xFF4BA783.
        out |= ((v * 257u) >> 16) << shift;
    }
    return out;
}

// `reference` must be as large as `shot`, since both are read at the same coordinates without a
// size check here.
Image MakeGolden(const Image& shot, const Image& reference, const std::vector<Box>& variable)
{
    Image golden = shot;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            std::uint32_t alpha = kExact;
            bool inVariable = false;
            for (const Box& box : variable) inVariable = inVariable || box.Contains(x, y);
            if (inVariable) {
                const std::uint32_t seen = shot.At(x, y) | 0xFF000000u;
                const std::uint32_t under = reference.At(x, y) | 0xFF000000u;
                // Tested before the box: where the reference already has the fill colour, blending
                // changes nothing and the pixel goes unchecked.
                if (seen == under) {
                    alpha = kReference;
                } else if (seen == UnderBox(under)) {
                    alpha = kUnderBox;
                }
            }
            // Only the alpha changes; the colour stays the screenshot's, even in pixels that are
            // not compared with it.
            golden.At(x, y) = (golden.At(x, y) & 0x00FFFFFFu) | alpha << 24;
        }
    }
    return golden;
}

std::size_t CountMismatches(const Image& golden, const Image& shot, const Image& reference, std::string& where)
{
    where.clear();
    if (golden.width != shot.width || golden.height != shot.height || reference.width != shot.width ||
        reference.height != shot.height) {
        where = "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) + ", golden " +
                std::to_string(golden.width) + "x" + std::to_string(golden.height);
        // The larger area serves as the count, so pictures of different sizes do not pass as a
        // match.
        return static_cast<std::size_t>(std::max(golden.width * golden.height, shot.width * shot.height));
    }
    std::size_t count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t g = golden.At(x, y);
            const std::uint32_t seen = shot.At(x, y) | 0xFF000000u;
            if ((g >> 24) == kReference) continue;
            // Any alpha other than the two special modes means an exact check; the mode byte is
            // replaced by 0xFF to compare with `seen`.
            std::uint32_t expected = g | 0xFF000000u;
            if ((g >> 24) == kUnderBox) expected = UnderBox(reference.At(x, y));
            if (seen != expected) {
                if (count == 0) {
                    char detail[160];
                    std::snprintf(detail, sizeof detail, "%d,%d (golden %08X, seen %08X, reference %08X)", x, y, g,
                                  seen, reference.At(x, y));
                    where = detail;
                }
                ++count;
            }
        }
    }
    return count;
}

Image Crop(const Image& image, Box box)
{
    Image out;
    // A box reaching outside the image yields an empty 0x0 image, not a clipped one.
    if (box.left < 0 || box.top < 0 || box.right > image.width || box.bottom > image.height) return out;
    out.width = box.right - box.left;
    out.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) out.pixels.push_back(image.At(x, y));
    }
    return out;
}

// Keeps the top left pixel of each block and drops leftover columns and rows: width 481 at factor
// 2 gives 240. `factor` must be positive.
Image Shrink(const Image& image, int factor)
{
    Image out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) out.At(x, y) = image.At(x * factor, y * factor);
    }
    return out;
}

bool BlocksUniform(const Image& image, int factor)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Each pixel is compared with its block's top left one: at factor 2, x = 5 looks at x
            // = 4. Incomplete blocks at the right and bottom edges are checked too.
            if (image.At(x, y) != image.At(x - x % factor, y - y % factor)) return false;
        }
    }
    return true;
}

}  // namespace e2e
