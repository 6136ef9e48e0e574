/*
 * Turns a command line into a seed, a level and a list of moves, plays them through GameFlow on a
 * virtual clock and writes a line for each swap played. RunCommandLine has ParseArguments check
 * everything first, so a bad argument ends the program before a game exists. Run then builds one
 * ReplayGame and feeds it the moves until they or the possible swaps run out. A swap is two
 * presses, and after each one the flow is stepped until nothing is due, so the printed boards are
 * at rest.
 */
#include "tools/replay/Replay.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "app/Layout.h"

namespace replay {
namespace {

// A whole decimal number, nothing before or after it.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    if (text.empty()) return std::nullopt;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or plus sign, reports values too large for the type, and
    // stops at the first foreign character, so "12x" fails because `stop` is short of the end.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<int> ParseCellIndex(std::string_view text)
{
    // Read as unsigned, so a minus sign is refused and only the upper bound needs a test.
    const auto index = ParseNumber<unsigned>(text);
    if (!index || *index >= static_cast<unsigned>(Board::kCells)) return std::nullopt;
    return static_cast<int>(*index);
}

// The length of the UTF-8 sequence at the start of `text` that encodes one character other
// than a control character; 0 when the bytes there are not one.
std::size_t PrintableSequence(std::string_view text)
{
    // Reads byte 0 at once, so `text` must not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 are left out because they could only encode ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Lead and following bytes can look right and still encode no valid character: E0 80 80 comes
    // out as 0, too small for three bytes, and F4 90 80 80 passes 0x10FFFF.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string Printable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash is kept out of the plain range and doubled below, so a typed \n cannot be
        // mistaken for an escaped newline.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            printable += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = PrintableSequence(text.substr(i)); length != 0) {
                printable.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        switch (c) {
        case '\\': printable += "\\\\"; break;
        case '\a': printable += "\\a"; break;
        case '\b': printable += "\\b"; break;
        case '\t': printable += "\\t"; break;
        case '\n': printable += "\\n"; break;
        case '\v': printable += "\\v"; break;
        case '\f': printable += "\\f"; break;
        case '\r': printable += "\\r"; break;
        // Escapes a single byte, such as 0x1B as \x1b. After a broken sequence decoding resumes at
        // the very next byte, so a good character behind it survives.
        default:
            printable += "\\x";
            printable += kHex[c >> 4];
            printable += kHex[c & 0x0F];
            break;
        }
        ++i;
    }
    return printable;
}

bool AreNeighbours(int a, int b)
{
    if (a < 0 || b < 0 || a >= Board::kCells || b >= Board::kCells) return false;
    const int rowA = a / Board::kColumns;
    const int rowB = b / Board::kColumns;
    const int columnA = a % Board::kColumns;
    const int columnB = b % Board::kColumns;
    // Comparing rows and columns, not indexes, keeps the end of one row from touching the start of
    // the next: with eight columns, 7 and 8 differ by one but are no neighbours.
    return (rowA == rowB && std::abs(columnA - columnB) == 1) || (columnA == columnB && std::abs(rowA - rowB) == 1);
}

std::optional<Move> ParseMove(std::string_view text)
{
    constexpr std::string_view kAuto = "auto:";
    if (text.starts_with(kAuto)) {
        // auto:0 is accepted and plays nothing.
        const auto count = ParseNumber<std::uint32_t>(text.substr(kAuto.size()));
        if (!count) return std::nullopt;
        Move move;
        move.kind = Move::Kind::Auto;
        move.count = *count;
        return move;
    }

    // Splits at the first dash, so "3-4-5" leaves "4-5" for the second cell, which is refused.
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
    // Wherever it stands, as GNU programs take it.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        // Returns before anything is parsed, so a bad seed or move beside --help is not reported.
        result.help = true;
        return result;
    }
    if (args.empty()) {
        result.error = kUsage;
        return result;
    }
    const auto seed = ParseNumber<std::uint32_t>(args[0]);
    if (!seed) {
        result.error = "error bad seed " + Printable(args[0]);
        return result;
    }
    result.arguments.seed = *seed;

    std::size_t next = 1;
    // The option counts only right after the seed. Anywhere later it reaches ParseMove and is
    // reported as a bad move.
    if (next < args.size() && args[next] == "--level") {
        // A missing value becomes an empty text, which fails to parse and selects the "missing
        // level" message; an empty argument gets the same one.
        const std::string text = next + 1 < args.size() ? args[next + 1] : std::string();
        const auto level = ParseNumber<std::uint32_t>(text);
        if (!level || *level < 1 || *level > 3) {
            result.error = text.empty() ? "error missing level after --level" : "error bad level " + Printable(text);
            return result;
        }
        result.arguments.level = *level;
        next += 2;
    }

    for (; next < args.size(); ++next) {
        const auto move = ParseMove(args[next]);
        if (!move) {
            result.error = "error bad move " + Printable(args[next]);
            return result;
        }
        result.arguments.moves.push_back(*move);
    }
    return result;
}

ReplayGame::ReplayGame(std::uint32_t seed, std::uint32_t level) : m_flow(*this)
{
    m_backBuffer.CreateSurface(layout::kScreenWidth, layout::kScreenHeight);
    m_flow.GetBoard().SetRect(layout::kBoardRect);
    // The board seeded its random numbers from the clock; the replay's seed takes its place
    // before the game's board is drawn. Its loop only steps what moves, so the timers never fire.
    m_flow.GetBoard().Random().Seed(seed);
    m_flow.SetLevel(level);
    m_flow.NewGame();
    // Runs whatever the new game set moving to its end, so the first board printed is at rest.
    Settle();
}

ReplayGame::~ReplayGame() = default;

std::string ReplayGame::BoardDigits() const
{
    std::string digits;
    digits.reserve(Board::kCells);
    const Board& board = m_flow.GetBoard();
    for (int i = 0; i < Board::kCells; ++i) {
        const Cell* cell = board.CellByIndex(i);
        // One character per cell: kind 3 gives '3', a cell without a shape '.'. This holds only
        // while kinds stay below 10.
        digits += cell->m_shape ? static_cast<char>('0' + cell->m_shape->Kind()) : '.';
    }
    return digits;
}

void ReplayGame::Press(int cell)
{
    const Point at = layout::CellCentre(cell);
    m_flow.BeginPress();
    m_flow.PressBoard(at.x, at.y);
    // Settling here means the second press of a swap meets a flow with nothing left to step, and
    // PlaySwap reads the final score and board.
    Settle();
}

bool ReplayGame::StepOnce()
{
    const auto due = m_flow.StepDue();
    if (!due) return false;
    // The difference is read as signed, so it survives the clock's wrap: due 5 at tick 0xFFFFFFFB
    // waits 10. A deadline already past gives zero or less, and the clock stays put.
    const auto wait = static_cast<std::int32_t>(*due - m_headless->TickCount());
    if (wait > 0) m_headless->Advance(static_cast<std::uint32_t>(wait));
    m_flow.Step(m_headless->TickCount());
    return true;
}

bool ReplayGame::PlaySwap(int a, int b, std::ostream& out)
{
    Press(a);  // selects a
    Press(b);  // swaps it with its neighbour b
    out << "move " << a << '-' << b << (m_flow.LastSwapStood() ? " accepted" : " rejected") << " score "
        << m_flow.Score().m_points << " bar " << m_flow.Bar().m_value << " board " << BoardDigits() << '\n';
    if (m_flow.NoMoreMoves()) {
        out << "nomoves\n";
        return false;
    }
    return true;
}

bool ReplayGame::PlayFoundMove(std::ostream& out)
{
    // Must come before the hint cells are used, because they are dereferenced without a null
    // check.
    if (!MoveLeft()) {
        out << "nomoves\n";
        return false;
    }
    return PlaySwap(m_flow.HintCellA()->m_index, m_flow.HintCellB()->m_index, out);
}

void ReplayGame::RenderFrame(bool /*noHighlights*/)
{
    const bool shown = m_flow.Bonus().m_bonusShown;
    // Counts only the change from hidden to shown, so a picture that stays up over many frames is
    // one bonus.
    if (shown && !m_bonusShown) ++m_bonuses;
    m_bonusShown = shown;
}

int Run(const Arguments& arguments, std::ostream& out)
{
    ReplayGame game(arguments.seed, arguments.level);
    out << "board " << game.BoardDigits() << '\n';
    for (const Move& move : arguments.moves) {
        if (move.kind == Move::Kind::Swap) {
            // Running out of moves is a normal end: the remaining arguments are dropped and the
            // status is still 0.
            if (!game.PlaySwap(move.a, move.b, out)) return 0;
            continue;
        }
        // A count beyond what the game offers is harmless, since the first failed search ends the
        // run.
        for (std::uint32_t i = 0; i < move.count; ++i) {
            if (!game.PlayFoundMove(out)) return 0;
        }
    }
    return 0;
}

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParseResult parsed = ParseArguments(args);
    // Tested before Ok, because a help request leaves the error empty and would otherwise go on to
    // play with seed 0.
    if (parsed.help) {
        out << kHelp;
        return 0;
    }
    if (!parsed.Ok()) {
        err << parsed.error << '\n';
        return kExitBadArguments;
    }
    return Run(parsed.arguments, out);
}

}  // namespace replay
