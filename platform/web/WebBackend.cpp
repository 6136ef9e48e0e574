#include "platform/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Dialog.h"
#include "platform/web/TextFieldEdit.h"

// The page's side of each call lives in web/page.js (CorvalenPage); these are the seams.
// clang-format off
EM_JS(void, corvalen_page_open_window, (int window, int width, int height, int takesText), {
    CorvalenPage.openWindow(window, width, height, takesText != 0);
});
EM_JS(void, corvalen_page_close_window, (int window), { CorvalenPage.closeWindow(window); });
EM_JS(void, corvalen_page_present, (int window, const std::uint8_t* rgba, int width, int height, const int* rects,
                                    int rectCount), {
    CorvalenPage.present(window, HEAPU8.buffer, rgba, width, height, HEAP32, rects >> 2, rectCount);
});
EM_JS(double, corvalen_page_client_scale, (int window), { return CorvalenPage.deviceScale(window); });
EM_JS(void, corvalen_page_set_waves, (const int* waves, int count), {
    var list = [];
    for (var i = 0; i < count; ++i) {
        list.push({ key: HEAP32[(waves >> 2) + 2 * i], id: HEAP32[(waves >> 2) + 2 * i + 1] });
    }
    CorvalenPage.setWaves(list);
});
EM_JS(void, corvalen_page_play, (const unsigned char* wave), { CorvalenPage.play(wave); });
EM_JS(void, corvalen_page_open_document, (const char* name), { CorvalenPage.openDocument(UTF8ToString(name)); });
EM_JS(void, corvalen_page_set_text_limit, (int characters), { CorvalenPage.setTextLimit(characters); });
EM_JS(void, corvalen_page_console, (const char* line), { console.warn(UTF8ToString(line)); });
// clang-format on

namespace platform::web {
namespace {

WebBackend* g_instance = nullptr;

// Frames come at the display's refresh (requestAnimationFrame); a frame may come a little
// early, so the rest after one is a few milliseconds short of a refresh, or the loop would
// skip every other one.
constexpr std::uint32_t kFrameRestMs = NativeWindow::kDefaultFrameMs - 4;

class WebWindow : public NativeWindow {
public:
    WebWindow(WebBackend& backend, int number) : m_backend(backend), m_number(number) {}
    ~WebWindow() override
    {
        corvalen_page_close_window(m_number);
        m_backend.ForgetWindow(m_number);
    }
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override
    {
        const PictureRect whole{0, 0, width, height};
        PresentChanged(pixels, width, height, pitch, std::span(&whole, 1));
    }

    void PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                        std::span<const PictureRect> changed) override
    {
        // The canvas takes R, G, B, A bytes: the changed rectangles are turned into that
        // order here, where it is quick, and the page puts them straight from this memory.
        m_rgba.resize(static_cast<std::size_t>(width) * height);
        m_rects.clear();
        for (const PictureRect& rect : changed) {
            const int x0 = std::max(rect.x, 0);
            const int y0 = std::max(rect.y, 0);
            const int x1 = std::min(rect.x + rect.width, width);
            const int y1 = std::min(rect.y + rect.height, height);
            if (x0 >= x1 || y0 >= y1) continue;
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
                std::uint32_t* to = m_rgba.data() + static_cast<std::ptrdiff_t>(y) * width;
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = from[x];
                    // Little-endian: R in the lowest byte, opaque.
                    to[x] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
                }
            }
            m_rects.insert(m_rects.end(), {x0, y0, x1 - x0, y1 - y0});
        }
        corvalen_page_present(m_number, reinterpret_cast<const std::uint8_t*>(m_rgba.data()), width, height,
                              m_rects.data(), static_cast<int>(m_rects.size() / 4));
        m_backend.NoteFrameShown();
    }

    void PresentUnchanged() override { m_backend.NoteFrameShown(); }

    void DeviceToLogical(std::int32_t& x, std::int32_t& y) const override
    {
        // Device pixels of the canvas on the screen for one pixel of the picture.
        const double scale = corvalen_page_client_scale(m_number);
        if (scale <= 0) return;
        x = static_cast<std::int32_t>(std::floor(x / scale));
        y = static_cast<std::int32_t>(std::floor(y / scale));
    }

private:
    WebBackend& m_backend;
    int m_number;
    std::vector<std::uint32_t> m_rgba;  // the picture as the canvas takes it
    std::vector<int> m_rects;
};

}  // namespace

WebBackend::WebBackend() { g_instance = this; }

WebBackend::~WebBackend()
{
    if (g_instance == this) g_instance = nullptr;
}

WebBackend* WebBackend::Instance() { return g_instance; }

std::uint32_t WebBackend::TickCount()
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void WebBackend::Sleep(std::uint32_t /*ms*/)
{
#ifndef NDEBUG
    if (!m_sleepReported) corvalen_page_console("corvalen: a wait was asked for on the page, which never waits");
#endif
    m_sleepReported = true;
}

std::uint32_t WebBackend::FrameRest(std::uint32_t now)
{
    if (!m_frameShown) return 0;
    const auto since = static_cast<std::uint32_t>(now - m_lastFrame);
    return since < kFrameRestMs ? kFrameRestMs - since : 0;
}

void WebBackend::NoteFrameShown()
{
    m_lastFrame = TickCount();
    m_frameShown = true;
}

std::unique_ptr<NativeWindow> WebBackend::CreateWindow(const WindowDesc& desc, Dialog& dialog)
{
    const int number = m_nextWindow++;
    // The main window takes no typing; any dialog above it (the name entry) does.
    const bool takesText = !m_windows.empty();
    m_windows.push_back(OpenWindow{number, &dialog});
    corvalen_page_open_window(number, desc.logicalWidth, desc.logicalHeight, takesText ? 1 : 0);
    return std::make_unique<WebWindow>(*this, number);
}

void WebBackend::ForgetWindow(int window)
{
    std::erase_if(m_windows, [window](const OpenWindow& open) { return open.number == window; });
    std::erase_if(m_queue, [this](const Message& m) {
        return m.target != nullptr && std::none_of(m_windows.begin(), m_windows.end(),
                                                   [&](const OpenWindow& open) { return open.dialog == m.target; });
    });
}

Dialog* WebBackend::DialogOf(int window) const
{
    for (const OpenWindow& open : m_windows) {
        if (open.number == window) return open.dialog;
    }
    return nullptr;
}

std::optional<Message> WebBackend::WaitMessage(std::optional<std::uint32_t> /*timeoutMs*/)
{
    if (m_queue.empty()) return std::nullopt;
    Message message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

void WebBackend::Queue(Message message)
{
    m_queue.push_back(std::move(message));
    if (m_onInput) m_onInput();
}

void WebBackend::PointerEvent(int window, MessageType type, std::int32_t x, std::int32_t y, bool leftHeld)
{
    Dialog* target = DialogOf(window);
    if (target == nullptr) return;
    Queue(Message{.type = type, .target = target, .x = x, .y = y, .keyFlags = leftHeld ? kLeftButton : 0u});
}

bool WebBackend::KeyEvent(const std::string& key, bool down, bool repeat, bool modified)
{
    if (down && (key == "Enter" || key == "Escape")) {
        // A held key must not go on to end the window below once this one has closed.
        if (!repeat) Queue(Message{.type = key == "Enter" ? MessageType::KeyEnter : MessageType::KeyEscape});
        return true;
    }
    if (key == "Backspace") {
        if (down) Queue(Message{.type = MessageType::KeyBackspace});
        return true;
    }
    // Keys held with Ctrl, Alt or the logo key are the browser's shortcuts, not the game's.
    if (modified) return false;
    GameKey game = GameKey::NoKey;
    if (key == "ArrowUp") game = GameKey::Up;
    else if (key == "ArrowDown") game = GameKey::Down;
    else if (key == "ArrowLeft") game = GameKey::Left;
    else if (key == "ArrowRight") game = GameKey::Right;
    else if (key == " ") game = GameKey::Press;
    else if (key == "p" || key == "P") game = GameKey::Pause;
    else if (key == "m" || key == "M") game = GameKey::Sound;
    else if (key == "n" || key == "N") game = GameKey::NewGame;
    else if (key == "F1") game = GameKey::Help;
    if (game == GameKey::NoKey) return false;
    Message message{.type = down ? MessageType::KeyDown : MessageType::KeyUp, .id = static_cast<std::uint32_t>(game)};
    if (down && repeat) message.keyFlags = kKeyRepeat;
    Queue(std::move(message));
    return true;
}

void WebBackend::TextFieldChanged(const std::string& before, const std::string& after)
{
    // The page keeps the field within the dialog's limit, so the two always hold the same text.
    const TextFieldEdit edit = EditBetween(before, after);
    for (std::size_t i = 0; i < edit.erased; ++i) Queue(Message{.type = MessageType::KeyBackspace});
    if (!edit.typed.empty()) Queue(Message{.type = MessageType::TextInput, .text = edit.typed});
}

void WebBackend::PlayWave(std::span<const unsigned char> wave)
{
    if (!wave.empty()) corvalen_page_play(wave.data());
}

void WebBackend::OpenDocument(const std::filesystem::path& path)
{
    // The page serves the help document beside itself.
    corvalen_page_open_document(path.filename().string().c_str());
}

void WebBackend::SetWaves(std::span<const Wave> waves)
{
    std::vector<int> list;
    for (const Wave& wave : waves) {
        list.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(wave.standIn.data())));
        list.push_back(static_cast<int>(wave.id));
    }
    corvalen_page_set_waves(list.data(), static_cast<int>(waves.size()));
}

void WebBackend::SetTextLimit(int characters) { corvalen_page_set_text_limit(characters); }

}  // namespace platform::web

// The page's event handlers call these (web/page.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void corvalen_web_pointer(int window, int kind, int x, int y, int leftHeld)
{
    using platform::MessageType;
    if (platform::web::WebBackend* backend = platform::web::WebBackend::Instance()) {
        const MessageType type = kind == 0 ? MessageType::LButtonDown : kind == 1 ? MessageType::MouseMove : MessageType::LButtonUp;
        backend->PointerEvent(window, type, x, y, leftHeld != 0);
    }
}

EMSCRIPTEN_KEEPALIVE int corvalen_web_key(const char* key, int down, int repeat, int modified)
{
    platform::web::WebBackend* backend = platform::web::WebBackend::Instance();
    return backend != nullptr && backend->KeyEvent(key, down != 0, repeat != 0, modified != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void corvalen_web_text(const char* before, const char* after)
{
    if (platform::web::WebBackend* backend = platform::web::WebBackend::Instance()) {
        backend->TextFieldChanged(before, after);
    }
}

}  // extern "C"
