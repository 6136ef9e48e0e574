#include "platform/sdl/NearestScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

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
    // An output of no pixels shows nothing; the picture keeps its own size there.
    if (outputWidth <= 0 || outputHeight <= 0) return PicturePlacement{0, 0, width, height, 1};
    const int scale = std::min(outputWidth / width, outputHeight / height);
    if (scale >= 1) {
        return PicturePlacement{(outputWidth - width * scale) / 2, (outputHeight - height * scale) / 2, width * scale,
                                height * scale, scale};
    }
    // Smaller than the picture: the side with the least room decides, the other follows.
    int shownWidth = outputWidth;
    int shownHeight = outputHeight;
    if (static_cast<std::int64_t>(outputWidth) * height <= static_cast<std::int64_t>(outputHeight) * width) {
        shownHeight = std::max(1, static_cast<int>(static_cast<std::int64_t>(outputWidth) * height / width));
    } else {
        shownWidth = std::max(1, static_cast<int>(static_cast<std::int64_t>(outputHeight) * width / height));
    }
    return PicturePlacement{(outputWidth - shownWidth) / 2, (outputHeight - shownHeight) / 2, shownWidth, shownHeight,
                            0};
}

int SourcePixel(int at, int length, int shown)
{
    if (length <= 0 || shown <= 0) return at;
    if (shown == 1) return at * length;
    // floor(at * (length - 1) / (shown - 1)): output pixel 0 shows source pixel 0, the last
    // the last, and each one a source pixel that it covers.
    const std::int64_t numerator = static_cast<std::int64_t>(at) * (length - 1);
    const std::int64_t denominator = shown - 1;
    std::int64_t source = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --source;
    return static_cast<int>(source);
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

void ShrinkNearest(const std::uint32_t* src, int width, int height, int srcPitch, std::uint32_t* dst, int dstWidth,
                   int dstHeight, int dstPitch)
{
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0 ||
        dstWidth > width || dstHeight > height) {
        return;
    }
    std::vector<int> columns(static_cast<std::size_t>(dstWidth));
    for (int x = 0; x < dstWidth; ++x) columns[static_cast<std::size_t>(x)] = SourcePixel(x, width, dstWidth);
    for (int y = 0; y < dstHeight; ++y) {
        const std::uint32_t* from = src + static_cast<std::ptrdiff_t>(SourcePixel(y, height, dstHeight)) * srcPitch;
        std::uint32_t* to = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x = 0; x < dstWidth; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
}

}  // namespace platform::sdl
