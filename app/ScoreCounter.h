// The score: the points rule of a move's clearings, the bonus, and the number drawn in the
// status bar. Every scoring is passed on to the time bar.
#pragma once

#include <cstdint>

#include "gfx/GapiTypes.h"

class GameHost;
class TimeBar;

class ScoreCounter {
public:
    ScoreCounter() = default;
    ~ScoreCounter() = default;
    ScoreCounter(const ScoreCounter&) = delete;
    ScoreCounter& operator=(const ScoreCounter&) = delete;

    // Where the score is drawn, and the bar that its points fill; either may be absent.
    void SetHost(GameHost* host) { m_host = host; }
    void SetTimeBar(TimeBar* timeBar) { m_timeBar = timeBar; }

    void Reset();
    // A swap begins: its first clearing is scored as such.
    void StartMove() { m_clearCount = 0; }
    // One clearing of `cells` cells: 10 for the first three of a move and 20 for every
    // further cell; may run the whole BONUS (through the time bar) before it returns.
    void AddClear(std::uint32_t cells);
    // The score grows by a tenth, truncated.
    void ApplyBonus();
    // Writes the score centred in m_textRect into the back buffer; no flip.
    void Draw();

    std::uint32_t m_clearCount = 0;  // 0 until the move's first clearing is scored
    std::uint32_t m_points = 0;
    Rect m_textRect{15, 260, 77, 283};

private:
    GameHost* m_host = nullptr;
    TimeBar* m_timeBar = nullptr;
};
