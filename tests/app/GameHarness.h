// The real game window on the headless backend, for tests: presses, drags and releases at
// logical points, virtual time that fires due timers, recorded sounds, and frames compared
// with golden PNG files (CORVALEN_UPDATE_GOLDEN=1 writes them anew after a change of art).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameDialog.h"
#include "app/GameSounds.h"
#include "app/Layout.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"
#include "tests/support/BoardPatterns.h"
#include "tests/support/Golden.h"

namespace harness {

using platform::Message;
using platform::MessageType;
using Frame = platform::headless::HeadlessBackend::Frame;

inline Message Mouse(MessageType type, Point at, std::uint32_t keyFlags = 0)
{
    return Message{.type = type, .x = at.x, .y = at.y, .keyFlags = keyFlags};
}

// Where a player presses: the tabs along the bottom edge and the buttons on their menus.
namespace at {
inline constexpr Point kGameTab{27, 307};
inline constexpr Point kLevelTab{82, 307};
inline constexpr Point kHighscoreTab{147, 307};
inline constexpr Point kHelpTab{212, 307};
inline constexpr Point kCornerPause{219, 15};
inline constexpr Point kMenuPause{55, 160};
inline constexpr Point kNew{52, 110};
inline constexpr Point kExit{51, 264};
inline constexpr Point kLevelButtons[] = {{83, 208}, {83, 235}, {83, 262}};
inline constexpr Point kHighscoreButtons[] = {{148, 208}, {148, 235}, {148, 262}};
inline constexpr Point kAbout{187, 131};
inline constexpr Point kAboutClose{222, 247};
inline constexpr Point kHighscoreClose{222, 294};
}  // namespace at

// The headless window maps device points 1:1 to logical ones.
inline Point Centre(const Cell* cell) { return layout::CellCentre(cell->m_index); }

inline CGapiSurface FrameSurface(const Frame& frame)
{
    CGapiSurface surface;
    surface.CreateSurface(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width,
                    surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Pitch());
    }
    return surface;
}

// Compares a frame with tests/app/data/<name>.png, or writes that file when asked to.
inline void ExpectGolden(const Frame& frame, const std::string& name)
{
    const CGapiSurface actual = FrameSurface(frame);
    ASSERT_EQ(actual.GetWidth(), layout::kScreenWidth);
    ASSERT_EQ(actual.GetHeight(), layout::kScreenHeight);
    support::ExpectGolden(actual, name);
}

using support::CellsClearedBySwap;
using support::PatternCells;

// The first pair of neighbours (right, then down) whose exchange forms no pattern.
inline std::pair<Cell*, Cell*> RejectedSwap(const Board& board)
{
    for (int i = 0; i < Board::kCells; ++i) {
        Cell* a = board.CellByIndex(i);
        for (Cell* b : {a->m_right, a->m_down}) {
            if (b != nullptr && CellsClearedBySwap(board, a, b) == 0) return {a, b};
        }
    }
    return {nullptr, nullptr};
}

// A fresh headless backend (with an empty store of its own), the resources and the window
// built on them; the script is posted before Run, which runs the window's modal loop until
// the script is used up.
class Game {
public:
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameDialog& Window() { return m_window; }
    GameFlow& Flow() { return m_window.Flow(); }
    platform::headless::HeadlessBackend& Backend() { return *m_headless; }
    int Run() { return m_window.DoModal(); }

    void Press(Point at) { m_headless->PostInput(Mouse(MessageType::LButtonDown, at, platform::kLeftButton)); }
    void Drag(Point at) { m_headless->PostInput(Mouse(MessageType::MouseMove, at, platform::kLeftButton)); }
    void Release(Point at) { m_headless->PostInput(Mouse(MessageType::LButtonUp, at)); }
    void Click(Point at)
    {
        Press(at);
        Release(at);
    }
    void Post(MessageType type) { m_headless->PostInput(Message{.type = type}); }
    void Wait(std::uint32_t ms) { m_headless->ScriptWait(ms); }
    void Then(std::function<void()> call) { m_headless->ScriptCall(std::move(call)); }

    // How often the sound of `slot` was played.
    std::size_t Sounds(int slot)
    {
        const auto wave = g_sounds[static_cast<std::size_t>(slot)];
        const auto& sounds = m_headless->Sounds();
        return static_cast<std::size_t>(std::count_if(
            sounds.begin(), sounds.end(), [&](const auto& sound) { return sound.data == wave.data(); }));
    }

private:
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    GameDialog m_window;
};

}  // namespace harness
