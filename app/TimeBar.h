// The time bar in the top strip: the game's clock on the timed levels and its bonus meter.
// Points fill it, ticks drain it, a full bar runs the BONUS and an empty one ends the game.
#pragma once

#include <cstdint>

#include "app/GameTimer.h"
#include "gfx/CGapiSurface.h"

class GameHost;

class TimeBar {
public:
    static constexpr unsigned kImageId = 240;
    static constexpr std::uint32_t kEmpty = 5;
    static constexpr std::uint32_t kTickPeriod = 1500;

    TimeBar();
    ~TimeBar() = default;
    TimeBar(const TimeBar&) = delete;
    TimeBar& operator=(const TimeBar&) = delete;

    // The window the bar draws into and reports to; without one it only keeps its value.
    void SetHost(GameHost* host) { m_host = host; }

    // Loads the bar picture and takes the bar's size from it.
    void Load();
    // Draws the green fill and the picture over it into the back buffer; no flip.
    void Draw();

    // Start goes on from a suspended schedule (see CallbackTimer).
    void Start() { m_tickTimer.Start(); }
    void Stop() { m_tickTimer.Stop(); }
    // While a tick could only redraw (under a panel, paused by a restart): no firing, the
    // schedule kept.
    void Suspend() { m_tickTimer.Suspend(); }
    // Empty (untimed) or half full, drawn, and the tick timer started.
    void Restart();
    // Fills by points / 5; a full bar runs the BONUS before the bar is drawn again.
    void Add(std::uint32_t points);
    // The tick timer's callback: drains by m_step, or only redraws.
    void OnTick(platform::WindowHandle window, std::uint32_t message, std::uint32_t eventId, std::uint32_t time);

    std::uint32_t m_x = 33;
    std::uint32_t m_y = 10;
    // Until Load the bar has no size and draws nothing.
    std::uint32_t m_right = 33;
    std::uint32_t m_bottom = 10;
    std::uint32_t m_value = kEmpty;
    std::uint32_t m_max = 220;
    CallbackTimer<TimeBar> m_tickTimer;
    bool m_untimed = true;
    std::uint32_t m_step = 2;
    CGapiSurface m_image;

private:
    GameHost* m_host = nullptr;
};
