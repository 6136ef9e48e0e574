// Pictures decoded ahead of time: the web build has no PNG decoder, so the resource embedder
// decodes each PNG on the build machine and embeds this simple form instead, which DecodePng
// reads back to exactly the pixels and opacity the PNG gives.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Layout: the 4 bytes of kRawPictureMagic, width and height as 32-bit little-endian numbers,
// a flags byte, then the pixels: width * height of them as R, G, B bytes, row by row, then,
// with kRawPictureHasAlpha, one opacity byte a pixel. With kRawPictureRuns each of the two
// planes is instead written in runs: a byte n < 128 is followed by n + 1 pixels as they are,
// a byte n >= 128 by one pixel that stands n - 126 times (a pixel being 3 bytes in the first
// plane and 1 in the second); the runs of a plane end exactly at its last pixel. The magic
// cannot start a PNG file.
inline constexpr unsigned char kRawPictureMagic[4] = {'C', 'V', 'R', 'P'};
inline constexpr unsigned char kRawPictureHasAlpha = 0x01;
inline constexpr unsigned char kRawPictureRuns = 0x02;
inline constexpr std::size_t kRawPictureHeaderBytes = 13;

// Whether `data` starts as a raw picture does (its size is not checked).
bool IsRawPicture(std::span<const unsigned char> data);

// 0x00RRGGBB pixels (and their opacity; empty for an opaque picture) as a raw picture, in
// runs when that is shorter. An opacity plane in which every pixel is 255 is left out.
std::vector<unsigned char> EncodeRawPicture(int width, int height, std::span<const std::uint32_t> pixels,
                                            std::span<const std::uint8_t> alpha);

// The inverse; false, with the outputs cleared, on a bad header, a size over `maxDimension`
// a side, data of the wrong length or runs that do not fill their plane exactly. `alpha` (may be null) gets 255 a pixel when the
// picture has no opacity plane, as a PNG without one gives.
bool DecodeRawPicture(std::span<const unsigned char> data, int maxDimension, int& width, int& height,
                      std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>* alpha);
