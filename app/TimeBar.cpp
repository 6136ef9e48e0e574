#include "app/TimeBar.h"

#include "app/GameHost.h"

namespace {
constexpr ColorRef kFillColour = 0x00FF00;
constexpr ColorRef kImageKey = 0x000000;
// The fill shows through the picture at this opacity.
constexpr std::uint32_t kImageOpacity = 140;
}  // namespace

TimeBar::TimeBar() : m_tickTimer(kTickPeriod, &TimeBar::OnTick, this) {}

void TimeBar::Load()
{
    m_image.CreateSurface(kImageId, "PNG");
    m_image.SetColorKey(kImageKey);
    m_bottom = m_y + static_cast<std::uint32_t>(m_image.GetHeight());
    m_right = m_x + static_cast<std::uint32_t>(m_image.GetWidth());
}

void TimeBar::Draw()
{
    if (m_host == nullptr) return;
    CGapiSurface& target = m_host->BackBuffer();

    const std::uint32_t left = m_x + 2;
    const std::uint32_t top = m_y + 2;
    // A bar without its picture (not loaded, or missing) has no inner part to fill; the
    // value can never be below 5 by the rules, the guard only keeps the arithmetic sane.
    if (m_right > left && m_bottom > top + 2 && m_max > 4 && m_value >= 4) {
        Rect fill;
        fill.left = static_cast<std::int32_t>(left);
        fill.top = static_cast<std::int32_t>(top);
        fill.bottom = static_cast<std::int32_t>(m_bottom - 2);
        fill.right = static_cast<std::int32_t>(left + (m_right - left) * (m_value - 4) / (m_max - 4));
        target.FillRect(&fill, kFillColour, 0, nullptr);
    }

    if (!m_image.IsEmpty()) {
        GDBLTFASTFX fx;
        fx.opacity = kImageOpacity;
        target.BltFast(static_cast<std::int32_t>(m_x), static_cast<std::int32_t>(m_y), &m_image, nullptr,
                       GDBLTFAST_KEYSRC | GDBLTFAST_OPACITY, &fx);
    }
}

void TimeBar::Restart()
{
    Stop();
    m_value = m_untimed ? kEmpty : m_max / 2;
    Draw();
    // Also when untimed: the game flow stops it again for the untimed level.
    Start();
}

void TimeBar::Add(std::uint32_t points)
{
    m_value += points / 5;
    if (m_value >= m_max) {
        m_value = m_untimed ? kEmpty : m_value / 2 + 5;
        if (m_host != nullptr) m_host->RunBonus();
    }
    Draw();
}

void TimeBar::OnTick(platform::WindowHandle /*window*/, std::uint32_t /*message*/, std::uint32_t /*eventId*/,
                     std::uint32_t /*time*/)
{
    if (m_untimed || (m_host != nullptr && m_host->TickOnlyRedraws())) {
        if (m_host != nullptr) m_host->RenderFrame(false);
        return;
    }

    // A drain past zero counts as empty rather than wrapping round to a full bar.
    m_value = m_value > m_step ? m_value - m_step : 0;
    if (m_value < 6) {
        m_value = kEmpty;
        if (m_host != nullptr) m_host->GameOver(true);
    } else if (m_host != nullptr) {
        m_host->RenderFrame(false);
    }
}
