// The end of a game after its final frame: when the score takes a place in the level's
// list, ask for the name and store the entry.
#pragma once

#include <cstdint>
#include <optional>

class HighScoreTable;

namespace platform {
class Dialog;
}

// Runs the name entry dialog (owned by `owner`, or by the dialog running now) and inserts
// the entry with the name it gives back, however it was closed. Returns the level's best
// score after the insert, or nothing when the score takes no place: then no dialog opens
// and nothing is written.
std::optional<std::uint32_t> EnterHighScore(HighScoreTable& table, std::uint32_t score, int level,
                                            platform::Dialog* owner = nullptr);
