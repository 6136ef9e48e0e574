// A game that plays the moves its board offers, one step at a time, for the benchmarks that
// measure its frames: each call runs the step that is due, or else starts the next move (a
// new game once none is left).
#pragma once

#include <cstdint>
#include <optional>

#include "app/GameDialog.h"
#include "app/Layout.h"

namespace bench {

// Returns whether the call started a move.
inline bool StepPlayedGame(GameDialog& window)
{
    GameFlow& flow = window.Flow();
    std::optional<std::uint32_t> due = flow.StepDue();
    bool moved = false;
    if (!due) {
        Cell* a = nullptr;
        Cell* b = nullptr;
        if (flow.IsOver() || !flow.GetBoard().FindMove(&a, &b)) {
            window.NewGame();
            return false;
        }
        const Point from = layout::CellCentre(a->m_index);
        const Point to = layout::CellCentre(b->m_index);
        flow.BeginPress();
        flow.HandleBoardInput(from.x, from.y);
        flow.HandleBoardInput(to.x, to.y);
        moved = true;
        due = flow.StepDue();
        if (!due) return moved;
    }
    flow.Step(*due);
    return moved;
}

}  // namespace bench
