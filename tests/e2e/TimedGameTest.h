// The fixture of the timed games: level choice, moves read from the screen, the end by
// time, the name window, and the rows of a high score screen.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2eTest.h"

namespace e2e {

inline constexpr Spot kLevel2Button{83, 235}, kLevel3Button{83, 262};
inline constexpr Spot kHighScores1{148, 208}, kHighScores2{148, 235}, kHighScores3{148, 262};

inline bool Readable(const BoardKinds& kinds)
{
    for (int kind : kinds) {
        if (kind < 0) return false;
    }
    return true;
}

// A name of the high score screen's rows: x 48 on, 20 pixels of the font high.
inline constexpr int kNameLeft = 48, kNameRight = 150, kFirstRow = 50, kRowHeight = 23, kGlyphHeight = 20;

class TimedGameTest : public E2eTest {
protected:
    void StartLevel(Spot button)
    {
        Click(kLevelTab);
        WaitStill();
        Click(button);
    }

    // Plays `count` moves the search finds, each once the board is at rest; true when all were made.
    bool PlayMoves(int count)
    {
        for (int made = 0; made < count;) {
            const Image shot = WaitStill(500ms, {kTimeBar});
            const BoardKinds kinds = Board(shot);
            if (!Readable(kinds)) return false;
            const auto move = BoardReader::FindMove(kinds);
            if (!move) return false;
            Drag(CellCentre(move->first), CellCentre(move->second));
            ++made;
        }
        return true;
    }

    // Whether the TIME IS UP picture stands under the words Game Over (its white is its key).
    bool ShowsTimeUp(const Image& logical) const
    {
        if (m_timeUp.width == 0 || logical.width < 240 || logical.height < 320) return false;
        for (int y = 0; y < m_timeUp.height; ++y) {
            for (int x = 0; x < m_timeUp.width; ++x) {
                const std::uint32_t p = m_timeUp.At(x, y) & 0x00FFFFFFu;
                if (p != 0xFFFFFF && p != (logical.At(30 + x, 185 + y) & 0x00FFFFFFu)) return false;
            }
        }
        return true;
    }

    // Waits for the end of the game by time; the frame that shows it, or an empty image.
    Image WaitTimeUp(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            Image shot = Shot();
            if (ShowsTimeUp(Logical(shot))) return shot;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    // Plays level 3 until the name window shows: enough moves for more than the default
    // tenth score (100), then nothing until the time runs out.
    Window PlayLevel3ToTheNameEntry()
    {
        StartLevel(kLevel3Button);
        EXPECT_TRUE(PlayMoves(11)) << "could not read the board or find a move";
        const Image lastStill = WaitStill(500ms, {kTimeBar});
        const Image over = WaitTimeUp(90s);
        EXPECT_FALSE(over.pixels.empty()) << "the game did not end by time";
        if (over.pixels.empty()) return 0;
        // The board stands as it was left; the bar and the score are this game's.
        Image reference = lastStill;
        for (Area a : {kTimeBar, Area{15, 260, 77, 283}}) {
            for (int y = a.top * m_scale; y < a.bottom * m_scale; ++y) {
                for (int x = a.left * m_scale; x < a.right * m_scale; ++x) reference.At(x, y) = over.At(x, y);
            }
        }
        ExpectGolden("level3_time_up", over, reference, {kBoard, kTimeBar, Area{15, 260, 77, 283}});
        const Window entry = WaitSecondWindow(10s);
        EXPECT_NE(entry, 0u) << "no name window after a score of 110 or more";
        return entry;
    }

    // Opens the high score screen of a level; `before` gets the screen just before.
    Image OpenHighScores(Spot button, Image& before)
    {
        before = WaitStill(500ms, {kTimeBar});
        Click(kHighscoreTab);
        WaitStill();
        Click(button);
        return WaitStill();
    }

    Box NameBox(int row) const
    {
        const int top = kFirstRow + kRowHeight * row;
        return Box{kNameLeft * m_scale, top * m_scale, kNameRight * m_scale, (top + kGlyphHeight) * m_scale};
    }

    // How many rows of the open list show `name` (a golden crop of one row's name).
    int RowsShowing(const std::string& name, const Image& list, const Image& before)
    {
        const std::filesystem::path path = std::filesystem::path(CORVALEN_TEST_DATA) / (name + ".png");
        Image golden;
        const char* update = std::getenv("CORVALEN_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1") {
            // The odd one out among the rows is the new name.
            std::vector<Image> rows;
            for (int row = 0; row < 10; ++row) {
                const Box box = NameBox(row);
                rows.push_back(MakeGolden(Crop(list, box), Crop(before, box),
                                          {Box{0, 0, box.right - box.left, box.bottom - box.top}}));
            }
            for (int row = 0; row < 10; ++row) {
                const auto alike = std::count_if(rows.begin(), rows.end(), [&](const Image& r) {
                    std::string ignored;
                    return CountMismatches(r, Crop(list, NameBox(row)), Crop(before, NameBox(row)), ignored) == 0;
                });
                if (alike == 1) {
                    SavePng(rows[static_cast<std::size_t>(row)], path);
                    break;
                }
            }
        }
        if (!LoadPng(path, golden)) {
            ADD_FAILURE() << "missing golden " << path;
            return 0;
        }
        int showing = 0;
        for (int row = 0; row < 10; ++row) {
            std::string ignored;
            const Box box = NameBox(row);
            if (CountMismatches(golden, Crop(list, box), Crop(before, box), ignored) == 0) ++showing;
        }
        return showing;
    }

    Image m_timeUp = [] {
        Image picture;
        LoadPng(std::filesystem::path(CORVALEN_SOURCE_DIR) / "res" / "png" / "191_time_is_up.png", picture);
        return picture;
    }();
};

}  // namespace e2e
