#include "controls/AboutPanel.h"

#include <iterator>
#include <tuple>

#include "controls/ControlsHost.h"
#include "platform/Sound.h"
#include "res/SoundSlots.h"

namespace {

// The pictures in loading and drawing order.
constexpr struct {
    unsigned id;
    ColorRef key;
    std::int32_t x;
    std::int32_t y;
} kPictures[] = {
    {277, 0xFF00FF, 5, 70},   // top edge
    {275, 0xFF00FF, 5, 86},   // left edge
    {276, 0xFF00FF, 228, 86}, // right edge
    {274, 0xFF00FF, 5, 235},  // bottom edge with the close box
    {283, 0x808000, 40, 96},  // emblem of the five shapes on teal
    {273, 0x000000, 88, 108}, // text strips, white on black
    {272, 0x000000, 38, 155},
    {271, 0x000000, 50, 190},
};
static_assert(std::size(kPictures) == std::tuple_size_v<decltype(AboutPanel::m_pictures)>);

// The box behind the pictures, the same see-through green as the high score screen's.
constexpr Rect kBox{11, 80, 228, 254};
constexpr ColorRef kBoxColour = 0x508200;
constexpr std::uint32_t kBoxOpacity = 180;

}  // namespace

AboutPanel::AboutPanel(ControlsHost& host) : m_host(host) {}

void AboutPanel::LoadImages()
{
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i].CreateSurface(kPictures[i].id, "PNG");
        m_pictures[i].SetColorKey(kPictures[i].key);
    }
}

void AboutPanel::Draw()
{
    if (!m_visible) return;
    CGapiSurface& buffer = m_host.BackBuffer();
    GDFILLRECTFX fx;
    fx.opacity = kBoxOpacity;
    buffer.FillRect(&kBox, kBoxColour, GDFILLRECT_OPACITY, &fx);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        buffer.BltFast(kPictures[i].x, kPictures[i].y, &m_pictures[i], nullptr, GDBLTFAST_KEYSRC, nullptr);
    }
}

void AboutPanel::Show()
{
    m_host.StopHintTimer();
    m_visible = true;
    m_host.RenderFrame(false);
}

bool AboutPanel::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!m_visible) return false;
    if (!HitsRect(kCloseBox, x, y)) return true;
    m_visible = false;
    if (m_host.SoundOn()) platform::PlayWaveResource(kClickWaveResource);
    if (!m_host.IsUntimed() && !m_host.IsPaused() && !m_host.IsGameOver()) m_host.StartTimeBar();
    m_host.RenderFrame(false);
    return true;
}
