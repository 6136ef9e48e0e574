#include "app/GameDialog.h"

#include <charconv>
#include <cmath>

#include "app/GameSounds.h"
#include "gfx/PngFile.h"
#include "platform/Clock.h"
#include "platform/Resources.h"

GameDialog* g_mainWindow = nullptr;

namespace {

constexpr ColorRef kMagenta = 0x00FF00FF;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBlack = 0x00000000;
constexpr unsigned kIconId = 128;

platform::WindowDesc MainWindowDesc()
{
    platform::WindowDesc desc;
    desc.title = "Corvalen";
    desc.logicalWidth = CGapiDisplay::kLogicalWidth;
    desc.logicalHeight = CGapiDisplay::kLogicalHeight;
    DecodePng(platform::FindResource("ICON", kIconId), desc.iconWidth, desc.iconHeight, desc.iconPixels);
    return desc;
}

// The window's own pictures in loading order, with their colour keys.
struct WindowPicture {
    CGapiSurface GameDialog::*member;
    unsigned id;
    ColorRef key;
};

constexpr WindowPicture kWindowPictures[] = {
    {&GameDialog::m_topStrip, 244, kMagenta},   {&GameDialog::m_leftStrip, 242, kMagenta},
    {&GameDialog::m_rightStrip, 243, kMagenta}, {&GameDialog::m_statusBar, 241, kMagenta},
    {&GameDialog::m_letterG, 266, kMagenta},    {&GameDialog::m_letterA, 270, kMagenta},
    {&GameDialog::m_letterM, 267, kMagenta},    {&GameDialog::m_letterE, 265, kMagenta},
    {&GameDialog::m_letterO, 268, kMagenta},    {&GameDialog::m_letterV, 264, kMagenta},
    {&GameDialog::m_letterR, 269, kMagenta},    {&GameDialog::m_bonusImage, 188, kMagenta},
    {&GameDialog::m_timeUpImage, 191, kWhite},  {&GameDialog::m_noMovesImage, 287, kWhite},
};

constexpr unsigned kShapePictures[] = {177, 183, 181, 167, 180};
constexpr unsigned kExplosionPictures[] = {219, 216, 217, 218, 223, 220, 221, 222, 213, 214, 215};

// Sound resources by slot.
constexpr struct {
    unsigned id;
    int slot;
} kSounds[] = {{209, 1}, {208, 2}, {207, 3}, {199, 4}, {206, 5}, {210, 6}};

// Where the letters of "Game Over" stand.
constexpr struct {
    CGapiSurface GameDialog::*member;
    std::int32_t x;
    std::int32_t y;
} kGameOverLetters[] = {
    {&GameDialog::m_letterG, 30, 60},  {&GameDialog::m_letterA, 70, 80},  {&GameDialog::m_letterM, 110, 80},
    {&GameDialog::m_letterE, 170, 80}, {&GameDialog::m_letterO, 39, 123}, {&GameDialog::m_letterV, 79, 143},
    {&GameDialog::m_letterE, 119, 143}, {&GameDialog::m_letterR, 159, 143},
};

void DrawNumber(CGapiSurface& target, std::int32_t x, std::int32_t y, std::uint32_t value, const CGapiBitmapFont& font)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    target.DrawTextA(x, y, text, &font, GDDRAWTEXT_CENTER);
}

}  // namespace

GameDialog::GameDialog()
    : platform::Dialog(MainWindowDesc()), m_hintTimer(kHintPeriod, &GameDialog::OnHintTimer, this)
{
    g_mainWindow = this;
    m_board.SetHost(this);
    m_score.SetHost(this);
    m_score.SetTimeBar(&m_timeBar);
    m_timeBar.SetHost(this);
    m_score.m_textRect = Rect{15, 260, 77, 283};
    m_timeBar.m_x = 33;
    m_timeBar.m_y = 10;

    // The first game is untimed at level 1, and no timer runs until the first successful
    // swap, a new game or a resume.
    m_board.FillWithoutPatterns();
    m_board.FindMove(&m_hintCellA, &m_hintCellB);
}

GameDialog::~GameDialog()
{
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

void GameDialog::PlaySlotSound(int slot) { ::PlaySlotSound(slot); }

Point GameDialog::ToLogical(std::int32_t x, std::int32_t y) const
{
    Point point{x, y};
    m_display.DeviceToLogical(&point);
    return point;
}

void GameDialog::LoadResources()
{
    m_board.SetRect(Rect{16, 28, 224, 236});
    m_display.OpenDisplay(Window(), 0);
    m_display.GetBackBuffer(&m_backBuffer);

    for (const WindowPicture& picture : kWindowPictures) {
        CGapiSurface& surface = this->*picture.member;
        surface.CreateSurface(picture.id, "PNG");
        surface.SetColorKey(picture.key);
    }
    for (std::size_t i = 0; i < std::size(kShapePictures); ++i) {
        g_shapeImages[i].CreateSurface(kShapePictures[i], "PNG");
        g_shapeImages[i].SetColorKey(kBlack);
    }
    for (std::size_t i = 0; i < std::size(kExplosionPictures); ++i) {
        g_explosionFrames[i].CreateSurface(kExplosionPictures[i], "PNG");
        g_explosionFrames[i].SetColorKey(kBlack);
    }
    m_board.LoadMarkerImages();
    m_timeBar.Load();

    m_font.CreateSurface(256, "PNG");
    m_font.SetColorKey(kBlack);
    const GDFONTFX fontFx{1};
    m_font.CreateFontA(GDFONT_GLYPHROW, &fontFx);

    for (const auto& sound : kSounds) LoadSound(sound.id, sound.slot);
    m_firstPaint = false;
}

void GameDialog::OnPaint()
{
    // While minimised the desktop shows the window's icon itself.
    if (IsIconic()) return;
    if (m_firstPaint) LoadResources();
    RenderFrame(false);
}

void GameDialog::OnSetFocus()
{
    if (!m_firstPaint) RenderFrame(false);
}

void GameDialog::RenderFrame(bool noHighlights)
{
    if (!m_display.IsOpen()) return;
    if (noHighlights) {
        m_board.Draw(nullptr, nullptr, nullptr);
    } else {
        m_board.Draw(m_selectedCell, m_hintShown ? m_hintCellA : nullptr, m_hintShown ? m_hintCellB : nullptr);
    }

    m_backBuffer.BltFast(0, 0, &m_topStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(0, 28, &m_leftStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(240 - m_rightStrip.GetWidth(), 28, &m_rightStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(0, 295 - m_statusBar.GetHeight(), &m_statusBar, nullptr, GDBLTFAST_KEYSRC, nullptr);

    m_score.Draw();
    DrawNumber(m_backBuffer, 118, 260, m_level, m_font);
    DrawNumber(m_backBuffer, 192, 260, m_bestScore, m_font);
    m_timeBar.Draw();
    m_board.DrawExplosions();

    if (m_timeUp || m_noMoreMoves) {
        for (const auto& letter : kGameOverLetters) {
            m_backBuffer.BltFast(letter.x, letter.y, &(this->*letter.member), nullptr, GDBLTFAST_KEYSRC, nullptr);
        }
        m_backBuffer.BltFast(30, 185, m_timeUp ? &m_timeUpImage : &m_noMovesImage, nullptr, GDBLTFAST_KEYSRC,
                             nullptr);
    }

    if (m_bonusShown) {
        m_backBuffer.BltFast(34, static_cast<std::int32_t>(m_bonusY), &m_bonusImage, nullptr, GDBLTFAST_KEYSRC,
                             nullptr);
    }

    if (m_display.Flip() == GDERR_BACKBUFFERLOST) m_display.GetBackBuffer(&m_backBuffer);
}

void GameDialog::OnLButtonDown(std::uint32_t /*keyFlags*/, std::int32_t x, std::int32_t y)
{
    const Point point = ToLogical(x, y);
    m_pressConsumed = false;
    if (HandleBoardInput(point.x, point.y)) return;
    if (m_board.IsPaused()) {
        Resume();
    } else {
        NewGame();
    }
    m_pressConsumed = true;
}

void GameDialog::OnLButtonUp(std::uint32_t /*keyFlags*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
    // Every release ends with a fresh frame, so a new game started by the press shows now.
    RenderFrame(false);
}

void GameDialog::OnMouseMove(std::uint32_t keyFlags, std::int32_t x, std::int32_t y)
{
    if (keyFlags != platform::kLeftButton) return;
    const Point point = ToLogical(x, y);
    HandleBoardInput(point.x, point.y);
}

void GameDialog::OnCommand(std::uint32_t id)
{
    if (id == platform::kRestartCommand) RestartGame();
}

bool GameDialog::HandleBoardInput(std::int32_t x, std::int32_t y)
{
    if (m_timeUp || m_noMoreMoves || m_board.IsPaused()) return false;

    Cell* hit = m_board.CellAt(x, y);
    Cell* selected = m_selectedCell;
    bool swapped = false;
    const bool neighbour = selected != nullptr && hit != nullptr &&
                           (hit == selected->m_up || hit == selected->m_down || hit == selected->m_left ||
                            hit == selected->m_right);
    if (neighbour) {
        swapped = m_board.TrySwap(selected, hit);
        m_board.DropAndRefill();
        m_pressConsumed = true;
        m_selectedCell = nullptr;
    } else if (hit != nullptr && hit != selected && !m_pressConsumed) {
        m_selectedCell = hit;
        if (m_soundOn) PlaySlotSound(1);
    }

    RenderFrame(false);
    if (swapped) RestartHintTimer();
    if (m_selectedCell != nullptr) return true;
    if (m_board.FindMove(&m_hintCellA, &m_hintCellB)) return true;
    GameOver(false);
    return true;
}

void GameDialog::RestartHintTimer()
{
    m_hintTimer.Stop();
    m_hintShown = false;
    m_hintTimer.Start();
}

void GameDialog::ReplaceBoard()
{
    m_board.Clear();
    m_board.FillWithoutPatterns();
}

void GameDialog::StartGame(bool clearPause, std::uint32_t step2, std::uint32_t step3)
{
    ReplaceBoard();
    if (clearPause) m_board.SetPaused(false);
    m_board.LayoutCells();
    m_score.Reset();
    m_timeBar.m_untimed = m_level == 1;
    if (m_level == 2) m_timeBar.m_step = step2;
    if (m_level == 3) m_timeBar.m_step = step3;
    m_timeBar.Restart();
    m_hintShown = false;
    if (m_level == 1) m_timeBar.Stop();
    RestartHintTimer();
    m_board.FindMove(&m_hintCellA, &m_hintCellB);
    m_timeUp = false;
    m_noMoreMoves = false;
}

void GameDialog::NewGame() { StartGame(true, 3, 5); }

void GameDialog::RestartGame()
{
    // A paused game stays paused.
    StartGame(false, 2, 3);
    Invalidate();
}

void GameDialog::Pause()
{
    m_hintTimer.Stop();
    m_hintShown = false;
    m_timeBar.Stop();
    m_board.SetPaused(true);
}

void GameDialog::Resume()
{
    m_hintTimer.Start();
    if (!m_timeBar.m_untimed) m_timeBar.Start();
    m_board.SetPaused(false);
}

void GameDialog::OnHintTimer(platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t)
{
    RenderFrame(false);
    m_hintShown = true;
}

bool GameDialog::TickOnlyRedraws() const { return m_board.IsPaused() || m_timeUp || m_noMoreMoves; }

void GameDialog::RunBonus()
{
    if (m_soundOn) PlaySlotSound(2);
    m_board.ClearExplosions();
    m_score.ApplyBonus();
    m_bonusVelocity = 0.0;
    m_bonusY = 20.0;
    m_bonusShown = true;

    std::uint32_t t = platform::GetTickCount();
    bool firstBounce = true;
    while (!(std::fabs(m_bonusVelocity) < 0.01 && m_bonusY > 89.0)) {
        platform::Sleep(1);
        const std::uint32_t dt = platform::GetTickCount() - t;
        t = platform::GetTickCount();
        const double v = dt * 0.0004 + m_bonusVelocity;
        m_bonusVelocity = v;
        if (firstBounce && m_bonusY >= 118.0) {
            m_bonusVelocity = v * -0.9;
            firstBounce = false;
        } else if (m_bonusY >= 90.0 && v >= 0.0) {
            m_bonusVelocity = v * -0.5;
        }
        m_bonusY += dt * m_bonusVelocity;
        RenderFrame(false);
    }
    m_bonusY = 90.0;
    RenderFrame(false);

    ReplaceBoard();
    m_board.LayoutCells();
    m_bonusShown = false;
    RenderFrame(false);
}

void GameDialog::GameOver(bool timeUp)
{
    m_timeUp = timeUp;
    m_noMoreMoves = !timeUp;
    if (m_soundOn) PlaySlotSound(3);
    m_hintTimer.Stop();
    m_hintShown = false;
    m_board.SetPaused(false);
    RenderFrame(false);
    platform::Sleep(500);
}
