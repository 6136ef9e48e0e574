// The fixture of the timed games: level choice, moves read from the screen, the end by
// time, the name window, and the rows of a high score screen.
#pragma once

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2eTest.h"

namespace e2e {

inline constexpr Spot kLevel2Button{83, 235}, kLevel3Button{83, 262};
inline constexpr Area kScoreBox{15, 260, 77, 283};
inline constexpr Spot kHighScores1{148, 208}, kHighScores2{148, 235}, kHighScores3{148, 262};

inline bool Readable(const BoardKinds& kinds)
{
    for (int kind : kinds) {
        if (kind < 0) return false;
    }
    return true;
}

// Clock rates for the timed games (E2eTest::m_clockRate). The eleven moves of a game played
// to a place in the default list, each read from the screen and dragged in real time, keep
// real time: at twice the speed a low-scoring game on a small machine left only a second or
// two. One move fits at four times, when the whole bar lasts about 8 s. The half second
// between the end of a game and its name window, into which a test sends a quit, stays real.
inline constexpr int kPlayingRate = 1, kOneMoveRate = 4, kQuitInThePauseRate = 1;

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

    // Swaps two neighbours as the player does: a drag from one to the other.
    virtual void Swap(int from, int to) { Drag(CellCentre(from), CellCentre(to)); }
    // The board a screenshot shows.
    virtual BoardKinds ReadBoard(const Image& shot) const { return Board(shot); }

    // How a run of moves ended: all made, the game over before them (its board ran out of
    // moves, and its name window may already hide it), or stuck on a board it could not read.
    enum class Played { kAll, kGameOver, kStuck };

    // Plays `count` moves the search finds, each once the board is at rest. On kStuck,
    // ADD_FAILURE has said what the board showed and the screenshot is saved.
    Played PlayMoves(int count)
    {
        std::optional<std::pair<int, int>> last;
        int redrags = 0;
        for (int made = 0; made < count;) {
            Image shot = WaitStill(500ms, {kTimeBar});
            BoardKinds kinds = ReadBoard(shot);
            // A frame between two steps of a slow animation may have looked still.
            for (int tries = 0; !Readable(kinds) && tries < 3; ++tries) {
                if (ShowsGameOver(shot)) return Played::kGameOver;
                shot = WaitStill(500ms, {kTimeBar});
                kinds = ReadBoard(shot);
            }
            // A drag whose motion came too late leaves its first cell selected (its bracket
            // hides the shape): the same drag again presses the selected cell, which does
            // nothing, and moves onto the neighbour, which swaps.
            if (!Readable(kinds) && last && Unreadable(kinds) == std::vector<int>{last->first} && redrags < 3) {
                ++redrags;
                Drag(CellCentre(last->first), CellCentre(last->second));
                continue;
            }
            if (!Readable(kinds) && ShowsGameOver(shot)) return Played::kGameOver;
            const auto move = Readable(kinds) ? BoardReader::FindMove(kinds) : std::nullopt;
            if (!move) {
                const std::filesystem::path saved = std::filesystem::current_path() / "e2e-play-moves-actual.png";
                SavePng(shot, saved);
                std::string cells;
                for (int i : Unreadable(kinds)) cells += " " + std::to_string(i);
                ADD_FAILURE() << "after " << made << " of " << count << " moves: "
                              << (Readable(kinds) ? "the board read has no move" : "cells not read:" + cells)
                              << "; the screenshot is in " << saved;
                return Played::kStuck;
            }
            Swap(move->first, move->second);
            last = move;
            ++made;
        }
        return Played::kAll;
    }

    // The screenshot once nothing outside the time bar has changed for `still`, looked at
    // often enough to see a game's end before its name window hides it. If the end shows
    // first, `end` gets it and the result is the screenshot before.
    Image StillOrGameOver(std::chrono::milliseconds still, Image& end, std::chrono::milliseconds limit = 20s) const
    {
        const Area bar{kTimeBar.left * m_scale, kTimeBar.top * m_scale, kTimeBar.right * m_scale,
                       kTimeBar.bottom * m_scale};
        const auto sameOutsideTheBar = [&bar](const Image& a, const Image& b) {
            if (a.width != b.width || a.height != b.height) return false;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x) {
                    const bool inBar = x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
                    if (!inBar && a.At(x, y) != b.At(x, y)) return false;
                }
            }
            return true;
        };
        end = {};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        Image last = Shot();
        if (ShowsGameOver(last)) {
            end = last;
            return last;
        }
        auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            Image now = Shot();
            if (ShowsGameOver(now)) {
                end = std::move(now);
                return last;
            }
            if (!sameOutsideTheBar(now, last)) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= still) {
                return now;
            }
        }
        return last;
    }

    // Whether the game shows its end: either reason under the words Game Over, or the name
    // window that follows half a second later and covers them.
    bool ShowsGameOver(const Image& shot) const
    {
        const Image logical = Logical(shot);
        return ShowsReason(m_timeUp, logical) || ShowsReason(m_noMoves, logical) || Windows().size() >= 2;
    }

    static std::vector<int> Unreadable(const BoardKinds& kinds)
    {
        std::vector<int> cells;
        for (int i = 0; i < 64; ++i) {
            if (kinds[static_cast<std::size_t>(i)] < 0) cells.push_back(i);
        }
        return cells;
    }

    // Whether a picture keyed by white stands at the reason's place under the words Game Over.
    static bool ShowsReason(const Image& picture, const Image& logical)
    {
        if (picture.width == 0 || logical.width < 240 || logical.height < 320) return false;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t p = picture.At(x, y) & 0x00FFFFFFu;
                if (p != 0xFFFFFF && p != (logical.At(30 + x, 185 + y) & 0x00FFFFFFu)) return false;
            }
        }
        return true;
    }

    // Waits for the end of the game, looking every `poll`; the frame that shows it (empty when
    // none came), and whether it ended by time.
    Image WaitGameOver(std::chrono::milliseconds limit, bool& timeUp, std::chrono::milliseconds poll = 100ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            Image shot = Shot();
            timeUp = ShowsReason(m_timeUp, Logical(shot));
            if (timeUp || ShowsReason(m_noMoves, Logical(shot))) return shot;
            std::this_thread::sleep_for(poll);
        }
        return {};
    }

    // The store a fresh game starts from after a board that ran out of moves: none, so the
    // game writes the first-run lists.
    virtual void FreshStore() { std::filesystem::remove_all(m_game.DataHome()); }
    // What a fixture keeps of the game it plays goes with that game.
    virtual void Restarted() {}

    // Plays level 3 until the name window shows: `moves` moves (by default enough for more
    // than the default tenth score, 100), then nothing until the time runs out. A board that
    // runs out of moves first (rare) is thrown away with its store, and a fresh game tries again.
    Window PlayLevel3ToTheNameEntry(int moves = 11)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                m_game.Signal(SIGKILL);
                m_game.WaitExit(10s);
                FreshStore();
                StartGame();
                if (!Ok()) break;
                Restarted();
            }
            StartLevel(kLevel3Button);
            const Played outcome = PlayMoves(moves);
            // A board that ran out of moves among them: its game may even have made the list.
            if (outcome == Played::kGameOver) continue;
            const bool played = outcome == Played::kAll;
            // The board at rest after the last move. The game may end meanwhile (by time on
            // a slow machine, or a board that ran out of moves with the last move), and shows
            // that for only the half second before its name window covers it.
            Image end;
            const Image lastStill = StillOrGameOver(500ms, end);
            bool timeUp = !end.pixels.empty() && ShowsReason(m_timeUp, Logical(end));
            if (!end.pixels.empty() && !timeUp) continue;  // no move left
            // Looked for often: the name window soon covers the frame of the end.
            const Image over = timeUp ? end : WaitGameOver(played ? 90s : 1s, timeUp, 20ms);
            if (!over.pixels.empty() && !timeUp) continue;  // no move left
            EXPECT_TRUE(played) << "could not read the board or find a move";
            EXPECT_FALSE(over.pixels.empty()) << "the game did not end by time";
            if (!played || over.pixels.empty()) return 0;
            // The board stands as it was left; the bar and the score are this game's.
            Image reference = lastStill;
            for (Area a : {kTimeBar, kScoreBox}) {
                for (int y = a.top * m_scale; y < a.bottom * m_scale; ++y) {
                    for (int x = a.left * m_scale; x < a.right * m_scale; ++x) reference.At(x, y) = over.At(x, y);
                }
            }
            ExpectGolden("level3_time_up", over, reference, {kBoard, kTimeBar, kScoreBox});
            const Window entry = WaitSecondWindow(10s);
            EXPECT_NE(entry, 0u) << "no name window after a score of 110 or more";
            return entry;
        }
        ADD_FAILURE() << "three boards in a row ran out of moves";
        return 0;
    }

    // Waits until `window` shows the golden picture tests/e2e/data/NAME.png exactly; false
    // when it did not within `limit`.
    bool WaitShows(Window window, const std::string& name, std::chrono::milliseconds limit) const
    {
        Image expected;
        if (!LoadPng(std::filesystem::path(CORVALEN_TEST_DATA) / (name + ".png"), expected)) return false;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const Image shot = X().Screenshot(window);
            std::string where;
            if (CountMismatches(expected, shot, shot, where) == 0) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
    }

    // Waits until the name window has gone; true when only the main window is left in time.
    bool WaitNameWindowGone(std::chrono::milliseconds limit = 10s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Windows().size() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
        return Windows().size() == 1;
    }

    // How many rows of the level 3 list, opened with the mouse, show `name` (see RowsShowing).
    int Level3RowsShowing(const std::string& name)
    {
        Image before;
        const Image list = OpenHighScores(kHighScores3, before);
        return RowsShowing(name, list, before);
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

    static Image Picture(const char* file)
    {
        Image picture;
        LoadPng(std::filesystem::path(CORVALEN_SOURCE_DIR) / "res" / "png" / file, picture);
        return picture;
    }

    Image m_timeUp = Picture("191_time_is_up.png");
    Image m_noMoves = Picture("287_no_more_moves.png");
};

}  // namespace e2e
