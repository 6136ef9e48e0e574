#include "tools/replay/Replay.h"

#include <charconv>
#include <cstdlib>

#include "gfx/CGapiDisplay.h"

namespace replay {
namespace {

// The board's place on the logical screen, as the first paint lays it out.
constexpr Rect kBoardRect{16, 28, 224, 236};

// A whole decimal number, nothing before or after it.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    if (text.empty()) return std::nullopt;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<int> ParseCellIndex(std::string_view text)
{
    const auto index = ParseNumber<unsigned>(text);
    if (!index || *index >= static_cast<unsigned>(Board::kCells)) return std::nullopt;
    return static_cast<int>(*index);
}

}  // namespace

bool AreNeighbours(int a, int b)
{
    if (a < 0 || b < 0 || a >= Board::kCells || b >= Board::kCells) return false;
    const int rowA = a / Board::kColumns;
    const int rowB = b / Board::kColumns;
    const int columnA = a % Board::kColumns;
    const int columnB = b % Board::kColumns;
    return (rowA == rowB && std::abs(columnA - columnB) == 1) || (columnA == columnB && std::abs(rowA - rowB) == 1);
}

std::optional<Move> ParseMove(std::string_view text)
{
    constexpr std::string_view kAuto = "auto:";
    if (text.starts_with(kAuto)) {
        const auto count = ParseNumber<std::uint32_t>(text.substr(kAuto.size()));
        if (!count) return std::nullopt;
        Move move;
        move.kind = Move::Kind::Auto;
        move.count = *count;
        return move;
    }

    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto a = ParseCellIndex(text.substr(0, dash));
    const auto b = ParseCellIndex(text.substr(dash + 1));
    if (!a || !b || !AreNeighbours(*a, *b)) return std::nullopt;
    Move move;
    move.a = *a;
    move.b = *b;
    return move;
}

ParseResult ParseArguments(std::span<const std::string> args)
{
    ParseResult result;
    if (args.empty()) {
        result.error = kUsage;
        return result;
    }
    const auto seed = ParseNumber<std::uint32_t>(args[0]);
    if (!seed) {
        result.error = "error bad seed " + args[0];
        return result;
    }
    result.arguments.seed = *seed;

    std::size_t next = 1;
    if (next < args.size() && args[next] == "--level") {
        const std::string text = next + 1 < args.size() ? args[next + 1] : std::string();
        const auto level = ParseNumber<std::uint32_t>(text);
        if (!level || *level < 1 || *level > 3) {
            result.error = text.empty() ? "error missing level after --level" : "error bad level " + text;
            return result;
        }
        result.arguments.level = *level;
        next += 2;
    }

    for (; next < args.size(); ++next) {
        const auto move = ParseMove(args[next]);
        if (!move) {
            result.error = "error bad move " + args[next];
            return result;
        }
        result.arguments.moves.push_back(*move);
    }
    return result;
}

ReplayGame::ReplayGame(std::uint32_t seed, std::uint32_t level)
{
    m_board.SetHost(this);
    m_score.SetHost(this);
    m_score.SetTimeBar(&m_timeBar);
    m_timeBar.SetHost(this);
    m_backBuffer.CreateSurface(CGapiDisplay::kLogicalWidth, CGapiDisplay::kLogicalHeight);

    // The board seeded rand() from the clock; the replay's seed takes its place before
    // the first shape is drawn.
    std::srand(seed);
    m_board.FillWithoutPatterns();
    m_board.SetRect(kBoardRect);

    // The time bar as a new game at this level leaves it, without its ticks.
    m_timeBar.m_untimed = level == 1;
    if (level == 2) m_timeBar.m_step = 3;
    if (level == 3) m_timeBar.m_step = 5;
    m_timeBar.Restart();
    m_timeBar.Stop();

    m_moveLeft = m_board.FindMove(&m_hintA, &m_hintB);
}

ReplayGame::~ReplayGame()
{
    // The board goes last; it reports to no one while the members before it go.
    m_board.SetHost(nullptr);
}

std::string ReplayGame::BoardDigits() const
{
    std::string digits;
    digits.reserve(Board::kCells);
    for (int i = 0; i < Board::kCells; ++i) {
        const Cell* cell = m_board.CellByIndex(i);
        digits += cell->m_shape ? static_cast<char>('0' + cell->m_shape->Kind()) : '.';
    }
    return digits;
}

bool ReplayGame::PlaySwap(int a, int b, std::ostream& out)
{
    const bool accepted = m_board.TrySwap(m_board.CellByIndex(a), m_board.CellByIndex(b));
    m_board.DropAndRefill();
    out << "move " << a << '-' << b << (accepted ? " accepted" : " rejected") << " score " << m_score.m_points
        << " bar " << m_timeBar.m_value << " board " << BoardDigits() << '\n';

    m_moveLeft = m_board.FindMove(&m_hintA, &m_hintB);
    if (!m_moveLeft) {
        GameOver(false);
        out << "nomoves\n";
    }
    return m_moveLeft;
}

bool ReplayGame::PlayFoundMove(std::ostream& out)
{
    if (!m_moveLeft || m_over) {
        out << "nomoves\n";
        return false;
    }
    return PlaySwap(m_hintA->m_index, m_hintB->m_index, out);
}

void ReplayGame::RenderFrame(bool /*noHighlights*/)
{
    // Nothing is looked at; the frame only lets the animations' time pass.
    m_headless->Advance(platform::headless::HeadlessBackend::kFrameMs);
}

void ReplayGame::RunBonus()
{
    // The window's BONUS without its sound and its falling picture.
    ++m_bonuses;
    m_board.ClearExplosions();
    m_score.ApplyBonus();
    m_board.Clear();
    m_board.FillWithoutPatterns();
    m_board.LayoutCells();
}

void ReplayGame::GameOver(bool /*timeUp*/) { m_over = true; }

int Run(const Arguments& arguments, std::ostream& out)
{
    ReplayGame game(arguments.seed, arguments.level);
    out << "board " << game.BoardDigits() << '\n';
    for (const Move& move : arguments.moves) {
        if (move.kind == Move::Kind::Swap) {
            if (!game.PlaySwap(move.a, move.b, out)) return 0;
            continue;
        }
        for (std::uint32_t i = 0; i < move.count; ++i) {
            if (!game.PlayFoundMove(out)) return 0;
        }
    }
    return 0;
}

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.Ok()) {
        err << parsed.error << '\n';
        return kExitBadArguments;
    }
    return Run(parsed.arguments, out);
}

}  // namespace replay
