#include "platform/sdl/NearestScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::sdl {
namespace {

// One source row into one output row. Scales known at compile time let the compiler keep
// the inner loop free of a second counter (and vectorise the usual 2 and 3).
template <int Scale>
void ExpandRow(const std::uint32_t* __restrict src, int width, std::uint32_t* __restrict dst)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v = src[x];
        for (int k = 0; k < Scale; ++k) dst[x * Scale + k] = v;
    }
}

void ExpandRowAny(const std::uint32_t* __restrict src, int width, std::uint32_t* __restrict dst, int scale)
{
    for (int x = 0; x < width; ++x) std::fill_n(dst + static_cast<std::ptrdiff_t>(x) * scale, scale, src[x]);
}

}  // namespace

PicturePlacement FitPicture(int outputWidth, int outputHeight, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    const int scale = std::max(1, std::min(outputWidth / width, outputHeight / height));
    return PicturePlacement{std::max(0, (outputWidth - width * scale) / 2),
                            std::max(0, (outputHeight - height * scale) / 2), scale};
}

void ScaleNearest(const std::uint32_t* src, int width, int height, int srcPitch, std::uint32_t* dst, int dstPitch,
                  int scale)
{
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || scale <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(scale) * sizeof(std::uint32_t);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint32_t* first = dst + static_cast<std::ptrdiff_t>(y) * scale * dstPitch;
        switch (scale) {
        case 1: std::memcpy(first, from, rowBytes); break;
        case 2: ExpandRow<2>(from, width, first); break;
        case 3: ExpandRow<3>(from, width, first); break;
        case 4: ExpandRow<4>(from, width, first); break;
        default: ExpandRowAny(from, width, first, scale); break;
        }
        for (int k = 1; k < scale; ++k) std::memcpy(first + static_cast<std::ptrdiff_t>(k) * dstPitch, first, rowBytes);
    }
}

}  // namespace platform::sdl
