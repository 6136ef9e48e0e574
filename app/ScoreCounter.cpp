/*
 * Turns cleared cells into points, feeds the same points to the time bar and redraws the score
 * after a clearing or a BONUS.
 */
#include "app/ScoreCounter.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/GameHost.h"
#include "app/TimeBar.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"

void ScoreCounter::Reset()
{
    m_clearCount = 0;
    m_points = 0;
}

void ScoreCounter::AddClear(std::uint32_t cells)
{
    std::int64_t k = 0;
    std::uint32_t points = 0;
    // At count 0 three cells give 10 and each further one 20, so 5 cells make 50; at a later count
    // each cell gives 20, so 3 make 60.
    if (m_clearCount == 0) {
        m_clearCount = 1;
        k = static_cast<std::int64_t>(cells) - 3;
        points = 10;
    } else {
        k = cells;
    }
    if (k > 0) {
        points += 20 * static_cast<std::uint32_t>(k);
        m_clearCount += static_cast<std::uint32_t>(k);
    }

    m_points += points;
    Draw();
    // Comes last: filling the bar can start the BONUS, whose ApplyBonus must find these points
    // already in m_points.
    if (m_timeBar != nullptr) m_timeBar->Add(points);
}

void ScoreCounter::ApplyBonus()
{
    // Converting a double beyond the type's range is undefined; a score that large stays
    // at the largest value instead.
    const double grown = static_cast<double>(m_points) * 1.1;
    constexpr double kLargest = std::numeric_limits<std::uint32_t>::max();
    m_points = grown >= kLargest ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(grown);
    Draw();
}

void ScoreCounter::Draw()
{
    if (m_host == nullptr) return;
    const std::string text = std::to_string(m_points);
    const std::int32_t x = (m_textRect.left + m_textRect.right) / 2;
    m_host->BackBuffer().DrawTextA(x, m_textRect.top, text.c_str(), &m_host->Font(), GDDRAWTEXT_CENTER);
}
