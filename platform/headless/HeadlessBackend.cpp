#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/Dialog.h"
#include "platform/Timers.h"

namespace platform::headless {
namespace {

// A window that keeps what it is shown; device pixels are logical pixels.
class HeadlessWindow : public NativeWindow {
public:
    explicit HeadlessWindow(HeadlessBackend& backend) : m_backend(backend) { m_backend.Track(&m_picture); }
    ~HeadlessWindow() override { m_backend.Untrack(&m_picture); }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    void Present(const std::uint32_t* pixels, int width, int height, int pitch) override
    {
        m_picture.width = std::max(width, 0);
        m_picture.height = std::max(height, 0);
        m_picture.pixels.resize(static_cast<std::size_t>(m_picture.width) * m_picture.height);
        for (int y = 0; y < m_picture.height; ++y) {
            std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * pitch, m_picture.width,
                        m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_picture.width);
        }
        m_backend.RecordFrame(m_picture);
    }

    // Like a window that keeps its picture: only the given parts are put; one of another
    // size has nothing to keep.
    void PresentChanged(const std::uint32_t* pixels, int width, int height, int pitch,
                        std::span<const PictureRect> changed) override
    {
        if (width != m_picture.width || height != m_picture.height) {
            Present(pixels, width, height, pitch);
            return;
        }
        for (const PictureRect& rect : changed) {
            const PictureRect part = rect.ClippedTo(width, height);
            for (int y = part.y; y < part.y + part.height; ++y) {
                std::copy(pixels + static_cast<std::ptrdiff_t>(y) * pitch + part.x,
                          pixels + static_cast<std::ptrdiff_t>(y) * pitch + part.x + part.width,
                          m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + part.x);
            }
        }
        m_backend.RecordFrame(m_picture);
    }

    void PresentUnchanged() override
    {
        m_backend.RecordUnchanged();
        m_backend.RecordFrame(m_picture);
    }

    void DeviceToLogical(std::int32_t& /*x*/, std::int32_t& /*y*/) const override {}

private:
    HeadlessBackend& m_backend;
    HeadlessBackend::Frame m_picture;  // what this window shows
};

}  // namespace

void HeadlessBackend::PostInput(Message message) { m_script.emplace_back(std::move(message)); }

void HeadlessBackend::ScriptWait(std::uint32_t ms) { m_script.emplace_back(Wait{ms}); }

void HeadlessBackend::ScriptCall(std::function<void()> call) { m_script.emplace_back(std::move(call)); }

std::unique_ptr<NativeWindow> HeadlessBackend::CreateWindow(const WindowDesc& /*desc*/, Dialog& /*dialog*/)
{
    if (!m_windowsAvailable) return nullptr;
    return std::make_unique<HeadlessWindow>(*this);
}

std::optional<Message> HeadlessBackend::WaitMessage(std::optional<std::uint32_t> timeoutMs)
{
    if (m_script.empty()) {
        // Only a loop that would block has run out of things to do; then the run is over.
        if (timeoutMs != 0u) PostQuitMessage(0);
        return std::nullopt;
    }
    Step& head = m_script.front();
    if (Message* message = std::get_if<Message>(&head)) {
        Message result = std::move(*message);
        m_script.pop_front();
        return result;
    }
    if (Wait* wait = std::get_if<Wait>(&head)) {
        if (wait->remaining == 0) {
            // The wait is over once the loop is idle again: everything that fell due at its
            // end (timers, paints) runs before the next step arrives.
            if (timeoutMs == 0u) return std::nullopt;
            m_script.pop_front();
            return std::nullopt;
        }
        const std::uint32_t step = timeoutMs ? std::min(wait->remaining, *timeoutMs) : wait->remaining;
        m_now += step;
        wait->remaining -= step;
        return std::nullopt;
    }
    // Taken off the script before it runs, so that it may add steps of its own.
    std::function<void()> call = std::move(std::get<std::function<void()>>(head));
    m_script.pop_front();
    call();
    return std::nullopt;
}

std::uint32_t HeadlessBackend::FrameRest(std::uint32_t now)
{
    // At most one frame: a rest that seems longer is one from before a jump of the clock.
    const auto rest = static_cast<std::int32_t>(m_restEnd - now);
    return m_frameCount != 0 && rest > 0 && rest <= static_cast<std::int32_t>(kFrameMs) ? static_cast<std::uint32_t>(rest) : 0;
}

void HeadlessBackend::PlayWave(std::span<const unsigned char> wave)
{
    m_sounds.push_back(SoundRecord{m_now, wave.data(), wave.size()});
}

void HeadlessBackend::OpenDocument(const std::filesystem::path& path) { m_documents.push_back(path); }

void HeadlessBackend::RecordUnchanged() { ++m_unchangedCount; }

void HeadlessBackend::LosePictures()
{
    for (Frame* picture : m_pictures) std::fill(picture->pixels.begin(), picture->pixels.end(), 0u);
}

void HeadlessBackend::Track(Frame* picture) { m_pictures.push_back(picture); }

void HeadlessBackend::Untrack(Frame* picture) { std::erase(m_pictures, picture); }

void HeadlessBackend::RecordFrame(const Frame& shown)
{
    m_lastFrame = shown;
    m_restEnd = m_now + kFrameMs;
    ++m_frameCount;
    if (m_frameObserver) m_frameObserver(m_lastFrame);
}

ScopedHeadless::ScopedHeadless()
{
    timers::KillAll();
    ResetMessageQueue();
    m_previous = SetBackend(&m_backend);
}

ScopedHeadless::~ScopedHeadless()
{
    // The timers and messages of this run belong to its clock; none outlives it.
    timers::KillAll();
    ResetMessageQueue();
    SetBackend(m_previous);
}

}  // namespace platform::headless
