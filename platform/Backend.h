// What a backend (the real desktop, or the headless one of the tests) provides to the
// platform layer: the clock, windows that show a picture, outside input, sound, documents.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Message.h"

namespace platform {

class Dialog;

// A rectangle of the logical picture, in its pixels.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The part of it inside a picture of `pictureWidth` x `pictureHeight` (empty when none).
    PictureRect ClippedTo(int pictureWidth, int pictureHeight) const
    {
        const int left = std::clamp(x, 0, pictureWidth);
        const int right = std::clamp(x + width, left, pictureWidth);
        const int top = std::clamp(y, 0, pictureHeight);
        const int bottom = std::clamp(y + height, top, pictureHeight);
        return PictureRect{left, top, right - left, bottom - top};
    }
};

// A top-level window that shows one logical picture, scaled to fit.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Shows `width` x `height` pixels of 0x00RRGGBB, `pitch` pixels a row, exactly as given.
    virtual void Present(const std::uint32_t* pixels, int width, int height, int pitch) = 0;
    // The same picture, of which only the rectangles `changed` differ from the one this
    // window showed last: a window that keeps its picture need only put those. The default
    // shows it whole.
    virtual void PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                                std::span<const PictureRect> /*changed*/)
    {
        Present(pixels, width, height, pitch);
    }
    // A frame identical to the one shown: nothing is put, but it takes its refresh as a shown
    // frame does, so that what moves keeps the pace it has when every frame differs.
    virtual void PresentUnchanged() {}

    // Converts a point of the client area, in device pixels, to the logical picture.
    virtual void DeviceToLogical(std::int32_t& x, std::int32_t& y) const = 0;

    // Milliseconds of one refresh of the display the window is on: what a frame costs.
    static constexpr std::uint32_t kDefaultFrameMs = 16;
    virtual std::uint32_t FrameIntervalMs() const { return kDefaultFrameMs; }
};

struct WindowDesc {
    std::string title{};
    int logicalWidth = 240;
    int logicalHeight = 320;
    // Window icon, 0x00RRGGBB pixels (the caller decodes it); empty for none.
    std::vector<std::uint32_t> iconPixels{};
    // The icon's opacity, 0 to 255 a pixel; empty for an opaque icon.
    std::vector<std::uint8_t> iconAlpha{};
    int iconWidth = 0;
    int iconHeight = 0;
    // Or a way to fill the three icon fields later: a desktop backend calls it once the window
    // shows its first frame, so that decoding the icon never delays that frame.
    std::function<void(WindowDesc&)> loadIcon{};
    Dialog* owner = nullptr;      // the window a modal dialog belongs to
    // The player may resize the window and take it to full screen; it is never smaller than
    // the picture at its own size.
    bool resizable = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::uint32_t TickCount() = 0;
    // Only the message loops wait (and tests that stand for a handler that blocks).
    virtual void Sleep(std::uint32_t ms) = 0;

    // How long from `now` until a window may show its next frame: a window shows at most one
    // frame a refresh, so the loop takes nothing that may draw before then. 0: at once.
    virtual std::uint32_t FrameRest(std::uint32_t /*now*/) { return 0; }
    // Whether the player has asked to end the program (the main window's close box, a quit
    // from the desktop, a window another program destroyed): the loop then runs what still
    // moves to its end without waiting for its deadlines.
    virtual bool CloseWaiting() { return false; }

    // The seed of the game's random numbers: different at every launch (the operating
    // system's entropy source), so that no two starts deal the same boards. A backend that
    // must deal the same boards every run (the tests') gives a seed of its own.
    virtual std::uint32_t RandomSeed();

    // Null when no window can be made.
    virtual std::unique_ptr<NativeWindow> CreateWindow(const WindowDesc& desc, Dialog& dialog) = 0;

    // Waits for the next message from outside the program for at most `timeoutMs`
    // (nothing: no limit; 0: only look). Returns nothing when the time ran out.
    virtual std::optional<Message> WaitMessage(std::optional<std::uint32_t> timeoutMs) = 0;

    virtual void PlayWave(std::span<const unsigned char> wave) = 0;
    virtual void OpenDocument(const std::filesystem::path& path) = 0;
};

// The backend every platform call goes to, chosen by the program: the game sets the desktop
// one before anything runs, and the test programs the headless one (a library of its own,
// which the game does not link). SetBackend gives back the backend it replaces. A call with
// none set is a fault of the program: it says so in one line on stderr and aborts.
Backend* SetBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace platform
