// Integer nearest-neighbour scaling of the logical picture into a window's pixels: where the
// picture goes (largest whole scale that fits, centred) and the copy itself.
#pragma once

#include <cstdint>

namespace platform::sdl {

// The picture's place in an output of the given size, in output pixels.
struct PicturePlacement {
    int x = 0;
    int y = 0;
    int scale = 1;
};

// The largest integer scale (at least 1) at which `width` x `height` fits into the output,
// centred; an output smaller than the picture gets scale 1 at the top-left corner.
PicturePlacement FitPicture(int outputWidth, int outputHeight, int width, int height);

// Writes every source pixel as a `scale` x `scale` block: each source row is expanded once
// and that row copied `scale - 1` times below it. Pitches are in pixels. The destination
// must hold width * scale x height * scale pixels.
void ScaleNearest(const std::uint32_t* src, int width, int height, int srcPitch, std::uint32_t* dst, int dstPitch,
                  int scale);

}  // namespace platform::sdl
