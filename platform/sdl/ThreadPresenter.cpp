#include "platform/sdl/ThreadPresenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/sdl/NearestScaler.h"
#include "platform/sdl/XErrorGuard.h"

namespace platform::sdl {
namespace {

// MIT-SHM's segment record, as <X11/extensions/XShm.h> has it (ShmSeg is an XID, Bool an int).
struct ShmSegment {
    unsigned long shmseg = 0;
    int shmid = -1;
    char* shmaddr = nullptr;
    int readOnly = 0;
};

// On by default: the loop never waits for the X server to take a frame.
constexpr bool kThreadByDefault = true;

}  // namespace

struct ThreadPresenter::Xlib {
    void* x11 = nullptr;
    void* xext = nullptr;
    std::string displayName;
    unsigned long window = 0;

    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    GC (*createGC)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*freeGC)(Display*, GC) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    int (*shmQueryExtension)(Display*) = nullptr;
    XImage* (*shmCreateImage)(Display*, Visual*, unsigned, int, char*, ShmSegment*, unsigned, unsigned) = nullptr;
    int (*shmAttach)(Display*, ShmSegment*) = nullptr;
    int (*shmDetach)(Display*, ShmSegment*) = nullptr;
    int (*shmPutImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, int) = nullptr;

    ~Xlib()
    {
        if (xext != nullptr) dlclose(xext);
        if (x11 != nullptr) dlclose(x11);
    }

    template <typename Fn>
    static bool Find(void* library, const char* name, Fn& fn)
    {
        fn = reinterpret_cast<Fn>(dlsym(library, name));
        return fn != nullptr;
    }

    // Only libraries SDL has loaded already are asked: the game links neither.
    bool Load()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (x11 == nullptr || xext == nullptr) return false;
        return Find(x11, "XOpenDisplay", openDisplay) && Find(x11, "XCloseDisplay", closeDisplay) &&
               Find(x11, "XGetWindowAttributes", getWindowAttributes) && Find(x11, "XCreateGC", createGC) &&
               Find(x11, "XFreeGC", freeGC) && Find(x11, "XSync", sync) &&
               Find(xext, "XShmQueryExtension", shmQueryExtension) && Find(xext, "XShmCreateImage", shmCreateImage) &&
               Find(xext, "XShmAttach", shmAttach) && Find(xext, "XShmDetach", shmDetach) &&
               Find(xext, "XShmPutImage", shmPutImage);
    }
};

namespace {

// The thread's own connection and what it draws with; everything here is used by that
// thread alone.
class Putter {
public:
    explicit Putter(const ThreadPresenter::Xlib& x) : m_x(x) {}
    ~Putter()
    {
        if (m_display == nullptr) return;
        FreeImage();
        if (m_gc != nullptr) m_x.freeGC(m_display, m_gc);
        CountErrorsOf(m_display, false);
        m_x.closeDisplay(m_display);
    }
    Putter(const Putter&) = delete;
    Putter& operator=(const Putter&) = delete;

    bool Open()
    {
        // Shared memory works only with a server on this machine.
        const std::string& name = m_x.displayName;
        if (name.empty() || !(name[0] == ':' || name.starts_with("unix:"))) return false;
        m_display = m_x.openDisplay(name.c_str());
        if (m_display == nullptr) return false;
        CountErrorsOf(m_display, true);
        XWindowAttributes attributes{};
        if (m_x.getWindowAttributes(m_display, m_x.window, &attributes) == 0) return false;
        m_visual = attributes.visual;
        m_depth = attributes.depth;
        if (m_depth != 24 || m_x.shmQueryExtension(m_display) == 0) return false;
        m_gc = m_x.createGC(m_display, m_x.window, 0, nullptr);
        return m_gc != nullptr && Healthy();
    }

    // Whether the server has reported no error of ours.
    bool Healthy() const { return CountedErrors(m_display) == 0; }

    // Puts the picture of `frame` into the window (only its changed parts when the image
    // still holds the rest) and waits until the server has taken it.
    bool Put(const FrameMailbox::Frame& frame)
    {
        const int outW = frame.outputWidth;
        const int outH = frame.outputHeight;
        if (outW <= 0 || outH <= 0) return true;  // a window of no pixels shows nothing
        bool whole = frame.whole;
        if (m_image == nullptr || m_image->width != outW || m_image->height != outH) {
            FreeImage();
            if (!MakeImage(outW, outH)) return false;
            whole = true;
        }
        auto* origin = reinterpret_cast<std::uint32_t*>(m_image->data);
        const int pitch = m_image->bytes_per_line / 4;
        const PicturePlacement place = FitPicture(outW, outH, frame.width, frame.height);
        auto* at = origin + static_cast<std::ptrdiff_t>(place.y) * pitch + place.x;
        if (whole || place.scale < 1) {
            // Black around the picture (0 in this visual's pixels), the picture in the middle.
            std::memset(m_image->data, 0, static_cast<std::size_t>(m_image->bytes_per_line) * outH);
            if (place.scale >= 1) {
                ScaleNearest(frame.pixels.data(), frame.width, frame.height, frame.width, at, pitch, place.scale);
            } else {
                ShrinkNearest(frame.pixels.data(), frame.width, frame.height, frame.width, at, place.width,
                              place.height, pitch);
            }
            m_x.shmPutImage(m_display, m_x.window, m_gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(outW),
                            static_cast<unsigned>(outH), 0);
        } else {
            for (const PictureRect& rect : frame.changed) {
                const int s = place.scale;
                ScaleNearest(frame.pixels.data() + static_cast<std::ptrdiff_t>(rect.y) * frame.width + rect.x,
                             rect.width, rect.height, frame.width,
                             at + static_cast<std::ptrdiff_t>(rect.y) * s * pitch + rect.x * s, pitch, s);
                const int x = place.x + rect.x * s;
                const int y = place.y + rect.y * s;
                m_x.shmPutImage(m_display, m_x.window, m_gc, m_image, x, y, x, y,
                                static_cast<unsigned>(rect.width * s), static_cast<unsigned>(rect.height * s), 0);
            }
        }
        // The one wait for the server, here and not in the loop; the image is ours again after it.
        m_x.sync(m_display, 0);
        return Healthy();
    }

private:
    bool MakeImage(int width, int height)
    {
        m_image = m_x.shmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr, &m_shm,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (m_image == nullptr) return false;
        // Our pixels are 0x00RRGGBB: the image must hold them as they are.
        if (m_image->bits_per_pixel != 32 || m_image->red_mask != 0xFF0000 || m_image->green_mask != 0xFF00 ||
            m_image->blue_mask != 0xFF || m_image->byte_order != LSBFirst || m_image->bytes_per_line % 4 != 0) {
            DropImage();
            return false;
        }
        const std::size_t bytes = static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(height);
        m_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_shm.shmid < 0) {
            DropImage();
            return false;
        }
        void* address = shmat(m_shm.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(m_shm.shmid, IPC_RMID, nullptr);
            DropImage();
            return false;
        }
        m_shm.shmaddr = m_image->data = static_cast<char*>(address);
        m_shm.readOnly = 0;
        if (m_x.shmAttach(m_display, &m_shm) == 0) {
            shmdt(m_shm.shmaddr);
            shmctl(m_shm.shmid, IPC_RMID, nullptr);
            DropImage();
            return false;
        }
        m_x.sync(m_display, 0);
        // Marked for removal once both sides have it: it goes when both let go, even after a crash.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        m_attached = true;
        return Healthy();
    }

    void DropImage()
    {
        if (m_image == nullptr) return;
        m_image->data = nullptr;  // the segment is not Xlib's to free
        m_image->f.destroy_image(m_image);
        m_image = nullptr;
    }

    void FreeImage()
    {
        if (m_image == nullptr) return;
        if (m_attached) {
            m_x.shmDetach(m_display, &m_shm);
            m_x.sync(m_display, 0);
            m_attached = false;
        }
        if (m_shm.shmaddr != nullptr) shmdt(m_shm.shmaddr);
        m_shm = ShmSegment{};
        DropImage();
    }

    const ThreadPresenter::Xlib& m_x;
    Display* m_display = nullptr;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    GC m_gc = nullptr;
    XImage* m_image = nullptr;
    ShmSegment m_shm;
    bool m_attached = false;
};

}  // namespace

bool ThreadPresenter::Wanted(const char* setting)
{
    if (setting == nullptr || *setting == '\0') return kThreadByDefault;
    return std::strcmp(setting, "0") != 0;
}

std::unique_ptr<Presenter> ThreadPresenter::Wrap(SDL_Window* window, std::unique_ptr<Presenter> fallback)
{
    if (window == nullptr || fallback == nullptr) return fallback;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return fallback;
    }
    auto xlib = std::make_unique<Xlib>();
    if (!xlib->Load()) return fallback;
    using DisplayString = char* (*)(Display*);
    DisplayString displayString = nullptr;
    if (!Xlib::Find(xlib->x11, "XDisplayString", displayString)) return fallback;
    const char* name = displayString(info.info.x11.display);
    xlib->displayName = name != nullptr ? name : "";
    xlib->window = info.info.x11.window;
    return std::unique_ptr<Presenter>(new ThreadPresenter(window, std::move(fallback), std::move(xlib)));
}

ThreadPresenter::ThreadPresenter(SDL_Window* window, std::unique_ptr<Presenter> fallback, std::unique_ptr<Xlib> xlib)
    : m_window(window), m_fallback(std::move(fallback)), m_xlib(std::move(xlib))
{
    m_thread = std::thread([this] { Run(); });
}

ThreadPresenter::~ThreadPresenter()
{
    // Joined here, before the window goes: no frame is put into a window that is gone.
    m_mailbox.Stop();
    if (m_thread.joinable()) m_thread.join();
}

void ThreadPresenter::Run()
{
    Putter putter(*m_xlib);
    if (!putter.Open()) {
        m_state = State::Failed;
        return;
    }
    m_state = State::Ready;
    FrameMailbox::Frame frame;
    while (m_mailbox.Take(frame)) {
        if (!putter.Put(frame)) {
            // The loop draws the next frame, the whole of it, as before.
            m_state = State::Failed;
            return;
        }
        m_framesPut.fetch_add(1);
    }
}

bool ThreadPresenter::Post(const std::uint32_t* pixels, int width, int height, int pitch,
                           std::span<const PictureRect> changed)
{
    const State state = m_state.load();
    // Until the window is mapped the server drops what is put into it, and the thread's
    // connection is not ordered with SDL's, which maps it: a picture drawn before that goes
    // into SDL's framebuffer, put by Show once the window is mapped.
    const bool shown = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
    if (state != State::Ready || !shown) {
        m_drewOnThread = false;
        if (std::exchange(m_onThread, false) || changed.empty()) return m_fallback->Draw(pixels, width, height, pitch);
        return m_fallback->DrawChanged(pixels, width, height, pitch, changed);
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    m_outputWidth = w;
    m_outputHeight = h;
    // The thread's image holds nothing yet: its first picture is a whole one.
    if (!std::exchange(m_onThread, true)) changed = {};
    m_mailbox.Post(pixels, width, height, pitch, changed, w, h);
    m_drewOnThread = true;
    return true;
}

bool ThreadPresenter::Draw(const std::uint32_t* pixels, int width, int height, int pitch)
{
    return Post(pixels, width, height, pitch, {});
}

bool ThreadPresenter::DrawChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                                  std::span<const PictureRect> changed)
{
    return Post(pixels, width, height, pitch, changed);
}

bool ThreadPresenter::Show()
{
    // The thread shows what was left for it.
    if (m_drewOnThread) return true;
    return m_fallback->Show();
}

void ThreadPresenter::OutputSize(int& width, int& height) const
{
    if (m_onThread) {
        width = m_outputWidth;
        height = m_outputHeight;
        return;
    }
    m_fallback->OutputSize(width, height);
}

}  // namespace platform::sdl
