// Games against the clock, in real time: the bar draining on level 3, the hint after 30
// seconds, and a level 3 game played to its end with a name typed into the second window.
#include "tests/e2e/E2eTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace e2e {
namespace {

constexpr Spot kLevel2Button{83, 235}, kLevel3Button{83, 262};

// The green columns of the time bar on its middle row.
int BarLength(const Image& logical)
{
    int length = 0;
    for (int x = kTimeBar.left; x < kTimeBar.right; ++x) {
        const std::uint32_t p = logical.At(x, 14);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (g > 2 * r + 40 && g > 2 * b + 40) ++length;
    }
    return length;
}


bool Readable(const BoardKinds& kinds)
{
    for (int kind : kinds) {
        if (kind < 0) return false;
    }
    return true;
}

// A name of the high score screen's rows: x 48 on, 20 pixels of the font high.
constexpr int kNameLeft = 48, kNameRight = 150, kFirstRow = 50, kRowHeight = 23, kGlyphHeight = 20;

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
        if (m_timeUp.width == 0) return false;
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

TEST_F(E2eTest, Level3StartsATimedGameWhoseBarDrainsOnScreen)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Image level1 = WaitStill();
    EXPECT_EQ(BarLength(Logical(level1)), 0) << "level 1 starts with an empty bar";
    Click(kLevelTab);
    WaitStill();
    Click(kLevel3Button);
    const Image started = WaitStill(300ms, {kTimeBar});
    ExpectGolden("level3_started", started, started, {kBoard, kTimeBar});
    // Half full at the start (75 of 154 columns), less with every tick of 1.5 s.
    const int first = BarLength(Logical(started));
    EXPECT_GE(first, 60);
    EXPECT_LE(first, 75);
    std::this_thread::sleep_for(3200ms);
    const int later = BarLength(Logical(Shot()));
    EXPECT_LT(later, first) << "the bar did not drain";
    EXPECT_GT(later, 0);
    CloseAndExpectStatusZero();
}


TEST_F(TimedGameTest, HintShowsTheSearchedMoveAfterThirtySecondsOfRealTime)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    // Level 2: a new game starts the hint timer, and the bar's ticks redraw every 1.5 s.
    StartLevel(kLevel2Button);
    const auto started = std::chrono::steady_clock::now();
    const BoardKinds kinds = Board(WaitStill(500ms, {kTimeBar}));
    const auto move = BoardReader::FindMove(kinds);
    ASSERT_TRUE(move) << "the board has no move";
    std::this_thread::sleep_until(started + 28s);
    EXPECT_EQ(Board(Shot()), kinds) << "something changed on the board before 30 s";
    BoardKinds shown = kinds;
    while (shown == kinds && std::chrono::steady_clock::now() < started + 35s) {
        std::this_thread::sleep_for(100ms);
        shown = Board(Shot());
    }
    const auto after = std::chrono::steady_clock::now() - started;
    EXPECT_GE(after, 29s);
    EXPECT_LE(after, 33s) << "the hint came late";
    // The two cells of the move are highlighted, nothing else changed.
    for (int i = 0; i < 64; ++i) {
        const bool hinted = i == move->first || i == move->second;
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], hinted ? -1 : kinds[static_cast<std::size_t>(i)]) << "cell " << i;
    }
    CloseAndExpectStatusZero();
}

TEST_F(TimedGameTest, Level3GamePlayedToItsEndTakesANameWithAnAccentIntoTheList)
{
    StartGame();
    ASSERT_TRUE(Ok()) << m_game.Stderr();
    const Window entry = PlayLevel3ToTheNameEntry();
    ASSERT_NE(entry, 0u);
    ExpectGolden("name_entry", X().Screenshot(entry), X().Screenshot(entry), {});
    X().Focus(entry);
    X().Type("Jos\xC3\xA9");
    std::this_thread::sleep_for(300ms);
    ExpectGolden("name_entry_typed", X().Screenshot(entry), X().Screenshot(entry), {});
    X().Key(0xFF0D /* Return */, true);
    X().Key(0xFF0D, false);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Windows().size() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    ASSERT_EQ(Windows().size(), 1u) << "the name window did not close on Enter";

    Image before;
    const Image list = OpenHighScores(Spot{148, 262}, before);
    EXPECT_EQ(RowsShowing("name_jose", list, before), 1) << "the new entry is not on the level 3 list";

    struct stat info{};
    ASSERT_EQ(stat(m_game.StorePath().c_str(), &info), 0) << "no store file at " << m_game.StorePath();
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    CloseAndExpectStatusZero();
}

}  // namespace
}  // namespace e2e
