// PNG encoding with libspng.
#include "PngWriter.h"

#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// Lets unique_ptr free the context on every way out of Encode, the throwing ones included.
struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// The common path of the three public encoders: options, header, palette if there is one, then the
// pixels. A failure in any step after the options throws runtime_error.
std::vector<unsigned char> Encode(int width, int height, std::uint8_t colourType, const void* data, std::size_t size,
                                  const std::vector<std::uint32_t>* palette)
{
    std::unique_ptr<spng_ctx, CtxDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) throw std::runtime_error("spng_ctx_new");
    // Without this option there is no internal buffer for spng_get_png_buffer to hand over.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
    spng_set_option(ctx.get(), SPNG_IMG_WINDOW_BITS, 15);
    spng_set_option(ctx.get(), SPNG_IMG_MEM_LEVEL, 8);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, 0);
    // Palette indices are labels, and neighbouring numbers need not be similar colours, so filters
    // that store differences seldom help there.
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, palette ? SPNG_FILTER_CHOICE_NONE : SPNG_FILTER_CHOICE_ALL);
    // Zeroing the header also selects no interlacing.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = colourType;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) throw std::runtime_error("spng_set_ihdr");
    if (palette) {
        spng_plte plte{};
        // The entry table of libspng holds 256 colours, so a longer palette must not get here.
        plte.n_entries = static_cast<std::uint32_t>(palette->size());
        for (std::size_t k = 0; k < palette->size(); ++k) {
            // The casts keep the low byte: 0x1c1a17 becomes 0x1c, 0x1a, 0x17.
            plte.entries[k].red = static_cast<std::uint8_t>((*palette)[k] >> 16);
            plte.entries[k].green = static_cast<std::uint8_t>((*palette)[k] >> 8);
            plte.entries[k].blue = static_cast<std::uint8_t>((*palette)[k]);
        }
        if (spng_set_plte(ctx.get(), &plte) != 0) throw std::runtime_error("spng_set_plte");
    }
    // The size must match the dimensions and colour type exactly, or libspng returns an error.
    // FINALIZE writes the closing chunk.
    int err = spng_encode_image(ctx.get(), data, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (err != 0) throw std::runtime_error(std::string("spng_encode_image: ") + spng_strerror(err));
    std::size_t length = 0;
    // The buffer now belongs to this function and came from malloc, so it is copied and released
    // with free.
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &err);
    if (!buffer) throw std::runtime_error("spng_get_png_buffer");
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(buffer), static_cast<unsigned char*>(buffer) + length);
    std::free(buffer);
    return bytes;
}

}  // namespace

std::vector<unsigned char> EncodePng(const Image8& image)
{
    return Encode(image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR, image.rgb.data(), image.rgb.size(), nullptr);
}

std::vector<unsigned char> EncodeRgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    return Encode(width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, rgba.data(), rgba.size(), nullptr);
}

// Expects one byte per pixel, row by row, each below the palette's size.
std::vector<unsigned char> EncodePalettePng(int width, int height, const std::vector<std::uint8_t>& indices,
                                            const std::vector<std::uint32_t>& palette)
{
    return Encode(width, height, SPNG_COLOR_TYPE_INDEXED, indices.data(), indices.size(), &palette);
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes as they are; an existing file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Goes through the byte version, so line ends are not translated on Windows.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}
