// Where the loop leaves each finished picture for the thread that puts it into the window:
// the latest picture wins, and the parts changed since the thread last took one are merged,
// so a frame skipped because the thread was still busy loses nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/Backend.h"

namespace platform::sdl {

class FrameMailbox {
public:
    // More separate rectangles than this become the one rectangle around them all.
    static constexpr std::size_t kMaxRects = 32;

    // What the putting thread takes: the whole latest picture, and which parts of it changed
    // since its last take (all of it when `whole`).
    struct Frame {
        std::vector<std::uint32_t> pixels;  // width * height, rows packed
        int width = 0;
        int height = 0;
        int outputWidth = 0;  // the window's size in pixels when the picture was left
        int outputHeight = 0;
        bool whole = true;
        std::vector<PictureRect> changed;  // clipped to the picture, none empty
    };

    // Leaves a picture (`pitch` pixels a row) of which only `changed` differs from the one left
    // before; all of it when `changed` is empty, the first picture, or its size is new.
    void Post(const std::uint32_t* pixels, int width, int height, int pitch, std::span<const PictureRect> changed,
              int outputWidth, int outputHeight);
    // The next take puts the whole picture again (the window lost what it showed).
    void RequestWhole();
    // Waits until a picture is waiting, and copies into `frame` what changed in it since the
    // last take (`frame` keeps the rest from that take). False once Stop was called.
    bool Take(Frame& frame);
    // Ends every Take, now and later.
    void Stop();
    // Whether a picture is left that no Take has taken yet.
    bool Pending() const;

private:
    void AddRect(const PictureRect& rect);

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    bool m_whole = true;
    bool m_pending = false;
    bool m_stopped = false;
    std::vector<PictureRect> m_changed;
};

}  // namespace platform::sdl
