// The high score screen: one level's top-10 list in a framed, translucent panel over the
// game, closed at its X mark. While shown it takes every press that reaches the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/CGapiSurface.h"
#include "gfx/GapiTypes.h"

class HighScoreTable;
class ScoresHost;

class HighScorePanel {
public:
    // The X mark's area, edges included: x from 216 to 229, y from 288 to 300.
    static constexpr Rect kCloseMark{216, 288, 229, 300};

    HighScorePanel() = default;
    ~HighScorePanel() = default;
    HighScorePanel(const HighScorePanel&) = delete;
    HighScorePanel& operator=(const HighScorePanel&) = delete;

    // The window that the screen draws into, plays through and stops the hint timer of.
    void SetHost(ScoresHost* host) { m_host = host; }

    // The seven pictures, at the window's first paint.
    void LoadImages();
    // Reads the level's list from `table` and shows it.
    void Open(int level, HighScoreTable* table);
    // Into the host's back buffer, when shown.
    void Draw();
    // True when the press is taken: always while shown; a press on the X mark closes.
    bool HandleClick(std::int32_t x, std::int32_t y);

    std::int32_t m_level = 1;
    bool m_visible = false;
    HighScoreTable* m_table = nullptr;
    Rect m_listRect{};
    std::vector<std::string> m_names;
    std::vector<std::uint32_t> m_scores;
    CGapiSurface m_header;
    CGapiSurface m_leftBar;
    CGapiSurface m_rightBar;
    CGapiSurface m_footer;
    CGapiSurface m_levelDigit1;
    CGapiSurface m_levelDigit2;
    CGapiSurface m_levelDigit3;

private:
    ScoresHost* m_host = nullptr;
};
