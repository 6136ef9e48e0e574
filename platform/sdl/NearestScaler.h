// Nearest-neighbour scaling of the logical picture into a window's pixels: where the picture
// goes (the largest whole scale that fits, centred, or shrunk to fit an output smaller than
// it) and the copies themselves.
#pragma once

#include <cstdint>

namespace platform::sdl {

// The picture's place in an output of the given size, in output pixels.
struct PicturePlacement {
    int x = 0;
    int y = 0;
    int width = 0;   // the picture's size in the output
    int height = 0;
    int scale = 1;   // the whole scale; 0 when the picture is shrunk to width x height
};

// The largest integer scale (at least 1) at which `width` x `height` fits into the output,
// centred. An output smaller than the picture gets it shrunk, with its proportions, to the
// largest size that fits, centred.
PicturePlacement FitPicture(int outputWidth, int outputHeight, int width, int height);

// The source pixel shown at output pixel `at` when `length` source pixels are shrunk to `shown`
// output pixels (shown <= length): the first and the last pixels stay, those between are
// dropped evenly. Points before the picture give negative numbers, points after it `length`
// or more.
int SourcePixel(int at, int length, int shown);

// Writes every source pixel as a `scale` x `scale` block: each source row is expanded once
// and that row copied `scale - 1` times below it. Pitches are in pixels. The destination
// must hold width * scale x height * scale pixels.
void ScaleNearest(const std::uint32_t* src, int width, int height, int srcPitch, std::uint32_t* dst, int dstPitch,
                  int scale);

// Writes the picture shrunk to `dstWidth` x `dstHeight` (each at most the source's): every
// output pixel takes one source pixel that it covers (SourcePixel). Pitches are in pixels.
void ShrinkNearest(const std::uint32_t* src, int width, int height, int srcPitch, std::uint32_t* dst, int dstWidth,
                   int dstHeight, int dstPitch);

}  // namespace platform::sdl
