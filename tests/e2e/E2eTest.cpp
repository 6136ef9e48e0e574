#include "tests/e2e/E2eTest.h"

#include <signal.h>

#include <cstdlib>
#include <thread>

namespace e2e {
namespace {

std::vector<Box> ToBoxes(const std::vector<Area>& areas, int scale)
{
    std::vector<Box> boxes;
    for (const Area& a : areas) boxes.push_back(Box{a.left * scale, a.top * scale, a.right * scale, a.bottom * scale});
    return boxes;
}

bool SameOutside(const Image& a, const Image& b, const std::vector<Box>& ignore)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool skip = false;
            for (const Box& box : ignore) skip = skip || box.Contains(x, y);
            if (!skip && a.At(x, y) != b.At(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

XServer& E2eTest::X()
{
    static XServer server;
    return server;
}

void E2eTest::SetUp()
{
    ASSERT_TRUE(X().Ok()) << X().Error();
    ASSERT_TRUE(m_reader.Ok()) << "cannot read the shape pictures in res/png";
}

void E2eTest::TearDown()
{
    if (m_game.Pid() > 0 && m_game.Running()) {
        for (Window w : Windows()) X().RequestClose(w);
        if (!m_game.WaitExit(10s)) m_game.Signal(SIGKILL);
        m_game.WaitExit(5s);
    }
}

void E2eTest::StartGame(const std::map<std::string, std::string>& extra)
{
    m_window = 0;
    std::map<std::string, std::string> env = extra;
    if (m_clockRate != 1) env.try_emplace("CORVALEN_CLOCK_RATE", std::to_string(m_clockRate));
    m_game.Start(X().Name(), env);
    // Generous: under the sanitizers the game starts several times slower.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline && m_game.Running()) {
        const std::vector<Window> windows = X().WindowsOf(m_game.Pid());
        if (!windows.empty()) {
            m_window = windows.front();
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    if (m_window == 0) return;
    int width = 0, height = 0;
    X().Geometry(m_window, m_x, m_y, width, height);
    m_scale = std::max(1, width / 240);
    // The window maps with its first frame; let it settle.
    WaitStill(300ms);
    // The best score comes once the loading after the first frame has read the lists: under
    // the sanitizers on a loaded machine that may be after the picture has rested a while,
    // and a test that takes the start screen for its "before" must not take it sooner. (A
    // window not at a whole scale keeps its own pixels: no box to read there.)
    if (width == 240 * m_scale) {
        const auto loaded = std::chrono::steady_clock::now() + 20s;
        while (m_game.Running() && !ShowsBestScore(Logical(Shot())) && std::chrono::steady_clock::now() < loaded) {
            std::this_thread::sleep_for(50ms);
        }
        WaitStill(300ms);
    }
}

bool E2eTest::ShowsBestScore(const Image& logical)
{
    // The digits are drawn bright on the dark status bar, centred on the Highest column.
    if (logical.width < 240 || logical.height < 320) return false;  // no picture (the window went)
    for (int y = 260; y < 284; ++y) {
        for (int x = 160; x < 226; ++x) {
            const std::uint32_t p = logical.At(x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 500) return true;
        }
    }
    return false;
}

std::vector<Window> E2eTest::Windows() const
{
    std::vector<Window> windows = X().WindowsOf(m_game.Pid());
    // The main window first.
    std::stable_partition(windows.begin(), windows.end(), [this](Window w) { return w == m_window; });
    return windows;
}

Window E2eTest::WaitSecondWindow(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<Window> windows = Windows();
        if (windows.size() >= 2) return windows[1];
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

Image E2eTest::WaitStill(std::chrono::milliseconds still, const std::vector<Area>& ignore,
                         std::chrono::milliseconds limit) const
{
    const std::vector<Box> boxes = ToBoxes(ignore, m_scale);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Image last = Shot();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        Image now = Shot();
        if (!SameOutside(now, last, boxes)) {
            last = std::move(now);
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= still) {
            return now;
        }
    }
    return last;
}

void E2eTest::MoveTo(Spot at) const
{
    X().MoveTo(m_x + at.x * m_scale + m_scale / 2, m_y + at.y * m_scale + m_scale / 2);
}

void E2eTest::Press(Spot at) const
{
    MoveTo(at);
    std::this_thread::sleep_for(20ms);
    X().Button(true);
}

void E2eTest::Release() const { X().Button(false); }

void E2eTest::Click(Spot at) const
{
    Press(at);
    std::this_thread::sleep_for(60ms);
    Release();
    std::this_thread::sleep_for(60ms);
}

void E2eTest::Drag(Spot from, Spot to) const
{
    Press(from);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(20ms);
        MoveTo(Spot{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    }
    std::this_thread::sleep_for(60ms);
    Release();
}

void E2eTest::ExpectGolden(const std::string& name, const Image& shot, const Image& reference,
                           const std::vector<Area>& variable)
{
    const std::filesystem::path golden = std::filesystem::path(CORVALEN_TEST_DATA) / (name + ".png");
    const char* update = std::getenv("CORVALEN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        Image made = MakeGolden(shot, reference, ToBoxes(variable, m_scale));
        // A pixel of a menu or panel may by chance have the colour of the board behind it in
        // one run; another run (another board) shows it is the panel's own: exact wins.
        Image earlier;
        if (LoadPng(golden, earlier) && earlier.width == made.width && earlier.height == made.height) {
            for (std::size_t i = 0; i < made.pixels.size(); ++i) {
                if ((made.pixels[i] >> 24) != kExact && (earlier.pixels[i] >> 24) == kExact) {
                    made.pixels[i] = earlier.pixels[i];
                }
            }
        }
        ASSERT_TRUE(SavePng(made, golden)) << golden;
        return;
    }
    Image expected;
    ASSERT_TRUE(LoadPng(golden, expected)) << "missing golden " << golden
                                           << " (CORVALEN_UPDATE_GOLDEN=1 writes it)";
    std::string where;
    const std::size_t wrong = CountMismatches(expected, shot, reference, where);
    if (wrong != 0) {
        const std::filesystem::path actual = std::filesystem::current_path() / ("e2e-" + name + "-actual.png");
        SavePng(shot, actual);
        ADD_FAILURE() << name << ": " << wrong << " pixels differ from the golden, first at " << where
                      << "; the screenshot is in " << actual;
    }
}

void E2eTest::CloseAndExpectStatusZero()
{
    X().RequestClose(m_window);
    const std::optional<int> status = m_game.WaitExit(10s);
    EXPECT_EQ(status, std::optional<int>(0)) << Describe(status) << "\n" << m_game.Stderr();
}

}  // namespace e2e
