#include "gfx/RawPicture.h"

#include <algorithm>

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t GetLittleEndian(const unsigned char* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

bool IsRawPicture(std::span<const unsigned char> data)
{
    return data.size() >= sizeof kRawPictureMagic && std::equal(std::begin(kRawPictureMagic), std::end(kRawPictureMagic), data.begin());
}

std::vector<unsigned char> EncodeRawPicture(int width, int height, std::span<const std::uint32_t> pixels,
                                            std::span<const std::uint8_t> alpha)
{
    const bool hasAlpha = std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a != 255; });
    std::vector<unsigned char> out(std::begin(kRawPictureMagic), std::end(kRawPictureMagic));
    PutLittleEndian(out, static_cast<std::uint32_t>(width));
    PutLittleEndian(out, static_cast<std::uint32_t>(height));
    out.push_back(hasAlpha ? kRawPictureHasAlpha : 0);
    out.reserve(out.size() + pixels.size() * (hasAlpha ? 4 : 3));
    for (const std::uint32_t pixel : pixels) {
        out.push_back(static_cast<unsigned char>(pixel >> 16));
        out.push_back(static_cast<unsigned char>(pixel >> 8));
        out.push_back(static_cast<unsigned char>(pixel));
    }
    if (hasAlpha) out.insert(out.end(), alpha.begin(), alpha.end());
    return out;
}

bool DecodeRawPicture(std::span<const unsigned char> data, int maxDimension, int& width, int& height,
                      std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>* alpha)
{
    width = 0;
    height = 0;
    pixels.clear();
    if (alpha != nullptr) alpha->clear();
    if (!IsRawPicture(data) || data.size() < kRawPictureHeaderBytes) return false;
    const std::uint32_t w = GetLittleEndian(data.data() + 4);
    const std::uint32_t h = GetLittleEndian(data.data() + 8);
    const unsigned char flags = data[12];
    const auto limit = static_cast<std::uint32_t>(maxDimension);
    if (w == 0 || h == 0 || w > limit || h > limit || (flags & ~kRawPictureHasAlpha) != 0) return false;
    const bool hasAlpha = (flags & kRawPictureHasAlpha) != 0;
    const std::size_t count = std::size_t{w} * h;
    if (data.size() != kRawPictureHeaderBytes + count * (hasAlpha ? 4 : 3)) return false;

    const unsigned char* rgb = data.data() + kRawPictureHeaderBytes;
    pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i, rgb += 3) {
        pixels[i] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    if (alpha != nullptr) {
        if (hasAlpha) {
            alpha->assign(rgb, rgb + count);
        } else {
            alpha->assign(count, 255);
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
