#include "app/GameDialog.h"

#include <charconv>
#include <utility>

#include "app/GameSounds.h"
#include "app/Layout.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "res/SoundSlots.h"

namespace {

constexpr ColorRef kMagenta = 0x00FF00FF;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBlack = 0x00000000;
constexpr unsigned kIconId = 128;
constexpr unsigned kFontId = 256;
// The window's timer that loads, a part at each firing, what the first frame did not need.
constexpr std::uint32_t kLoadRestTimer = 1;
constexpr std::uint32_t kLoadRestPeriodMs = 10;

platform::WindowDesc MainWindowDesc()
{
    platform::WindowDesc desc;
    desc.title = "Corvalen";
    desc.logicalWidth = layout::kScreenWidth;
    desc.logicalHeight = layout::kScreenHeight;
    desc.resizable = true;
    desc.loadIcon = [](platform::WindowDesc& icon) {
        DecodePng(platform::FindResource("ICON", kIconId), icon.iconWidth, icon.iconHeight, icon.iconPixels,
                  &icon.iconAlpha);
    };
    return desc;
}


void DrawNumber(CGapiSurface& target, std::int32_t x, std::int32_t y, std::uint32_t value, const CGapiBitmapFont& font)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    target.DrawTextA(x, y, text, &font, GDDRAWTEXT_CENTER);
}

}  // namespace

// The window's own pictures in loading order, with their colour keys.
struct GameDialog::WindowPicture {
    CGapiSurface GameDialog::*member;
    unsigned id;
    ColorRef key;
};

const GameDialog::WindowPicture GameDialog::kWindowPictures[] = {
    {&GameDialog::m_topStrip, 244, kMagenta},   {&GameDialog::m_leftStrip, 242, kMagenta},
    {&GameDialog::m_rightStrip, 243, kMagenta}, {&GameDialog::m_statusBar, 241, kMagenta},
    {&GameDialog::m_letterG, 266, kMagenta},    {&GameDialog::m_letterA, 270, kMagenta},
    {&GameDialog::m_letterM, 267, kMagenta},    {&GameDialog::m_letterE, 265, kMagenta},
    {&GameDialog::m_letterO, 268, kMagenta},    {&GameDialog::m_letterV, 264, kMagenta},
    {&GameDialog::m_letterR, 269, kMagenta},    {&GameDialog::m_bonusImage, 188, kMagenta},
    {&GameDialog::m_timeUpImage, 191, kWhite},  {&GameDialog::m_noMovesImage, 287, kWhite},
};

// The first pictures of the table are those the first frame shows.
constexpr std::size_t kFirstFramePictures = 4;

// Where the letters of "Game Over" stand.
struct GameDialog::GameOverLetter {
    CGapiSurface GameDialog::*member;
    std::int32_t x;
    std::int32_t y;
};

const GameDialog::GameOverLetter GameDialog::kGameOverLetters[] = {
    {&GameDialog::m_letterG, 30, 60},   {&GameDialog::m_letterA, 70, 80},   {&GameDialog::m_letterM, 110, 80},
    {&GameDialog::m_letterE, 170, 80},  {&GameDialog::m_letterO, 39, 123},  {&GameDialog::m_letterV, 79, 143},
    {&GameDialog::m_letterE, 119, 143}, {&GameDialog::m_letterR, 159, 143},
};

GameDialog::GameDialog() : platform::Dialog(MainWindowDesc()), m_flow(*this)
{
    m_highScorePanel.SetHost(this);
}

HighScoreTable& GameDialog::HighScores()
{
    if (m_highScores) return *m_highScores;
    m_highScores.emplace();
    m_bestScore = m_highScores->BestScore(static_cast<int>(m_flow.Level()));
    // A store that another program held at start (or during a game end) shows its best
    // score once it lets go.
    m_highScores->SetOnStored([this] {
        m_bestScore = m_highScores->BestScore(static_cast<int>(m_flow.Level()));
        Invalidate();
    });
    return *m_highScores;
}

void GameDialog::FlushPendingScores(std::chrono::milliseconds wait)
{
    if (m_highScores) m_highScores->FlushPending(wait);
}

GameDialog::~GameDialog() = default;

void GameDialog::PlaySlotSound(int slot) { ::PlaySlotSound(slot); }

Point GameDialog::ToLogical(std::int32_t x, std::int32_t y) const
{
    Point point{x, y};
    m_display.DeviceToLogical(&point);
    return point;
}

void GameDialog::LoadWindowPictures(std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const WindowPicture& picture = kWindowPictures[i];
        CGapiSurface& surface = this->*picture.member;
        surface.CreateSurface(picture.id, "PNG");
        surface.SetColorKey(picture.key);
    }
}

void GameDialog::LoadFirstFrame()
{
    m_flow.GetBoard().SetRect(layout::kBoardRect);
    m_display.OpenDisplay(Window(), 0);
    m_display.GetBackBuffer(&m_backBuffer);

    // The strips and the status bar; the letters and the notices of a game's end come later.
    LoadWindowPictures(0, kFirstFramePictures);
    m_boardRenderer.LoadPictures();
    m_controls.LoadShownControlImages(m_flow.IsPaused());
    m_flow.Bar().Load();

    m_font.CreateSurface(kFontId, "PNG");
    m_font.SetColorKey(kBlack);
    const GDFONTFX fontFx{1};
    m_font.CreateFontA(GDFONT_GLYPHROW, &fontFx);
    m_firstPaint = false;
}

void GameDialog::LoadRestPart(std::size_t part)
{
    // The four menus stand last in the set.
    const std::size_t firstMenu = m_controls.Controls().size() - 4;
    // Each part a millisecond or two, so that the loop turns (and takes input) between them;
    // the store comes last.
    switch (part) {
    case 0: LoadWindowPictures(kFirstFramePictures, std::size(kWindowPictures)); break;
    // The controls in three: the menus' open panels, last in the set, are the big pictures.
    case 1: m_controls.LoadControlImages(0, firstMenu); break;
    case 2: m_controls.LoadControlImages(firstMenu, firstMenu + 2); break;
    case 3: m_controls.LoadControlImages(firstMenu + 2, m_controls.Controls().size()); break;
    case 4:
        m_boardRenderer.LoadExplosionFrames();
        m_boardRenderer.LoadMarkerImages();
        break;
    case 5:
        m_aboutPanel.LoadImages();
        m_highScorePanel.LoadImages();
        for (const SoundSlotWave& sound : kSoundSlotWaves) LoadSound(sound.id, sound.slot);
        break;
    default: HighScores(); break;
    }
}

void GameDialog::LoadRest()
{
    if (m_firstPaint) return;
    while (m_restParts < kRestParts) LoadRestPart(m_restParts++);
    platform::KillTimer(this, kLoadRestTimer);
}

void GameDialog::OnLoadRestTimer(platform::WindowHandle window, std::uint32_t /*message*/, std::uint32_t /*id*/,
                                 std::uint32_t /*time*/)
{
    auto& self = static_cast<GameDialog&>(*window);
    if (self.m_restParts < kRestParts) self.LoadRestPart(self.m_restParts++);
    if (self.m_restParts < kRestParts) {
        // A period from now, not on the beat: a part that ran long still leaves the loop a wait
        // before the next.
        platform::SetTimer(window, kLoadRestTimer, kLoadRestPeriodMs, &GameDialog::OnLoadRestTimer);
        return;
    }
    platform::KillTimer(window, kLoadRestTimer);
    // The best score as stored, in the box the first frame left empty.
    self.RenderFrame(false);
}

void GameDialog::OnPaint()
{
    // While minimised the desktop shows the window's icon itself.
    if (IsIconic()) return;
    const bool first = m_firstPaint;
    if (first) LoadFirstFrame();
    // A paint may come because the window lost what it showed: it gets the whole picture.
    m_display.ShowWholeNext();
    ShowAgain();
    // The store and the pictures the first frame did not need come in the loop's next turns.
    if (first) platform::SetTimer(this, kLoadRestTimer, kLoadRestPeriodMs, &GameDialog::OnLoadRestTimer);
}

void GameDialog::OnSetFocus()
{
    if (!m_firstPaint) ShowAgain();
}

void GameDialog::ShowAgain()
{
    // While the rest loads, what stands is what the first frame's pictures show: whatever
    // needs more (a press, a key, something in motion) loads the rest at once.
    if (m_restParts < kRestParts) {
        Compose(false);
    } else {
        RenderFrame(false);
    }
}

void GameDialog::RenderFrame(bool noHighlights)
{
    // Only the first frame may go without the rest.
    if (m_display.HasShown()) LoadRest();
    Compose(noHighlights);
}

void GameDialog::Compose(bool noHighlights)
{
    if (!m_display.IsOpen()) return;
    // Drawn as a list: the back buffer is composed again only where this frame differs.
    m_display.BeginFrame(m_backBuffer);
    // The selection and, once the hint timer has fired, the hint cells, unless the frame
    // asks for no highlights (the board's animations do).
    const bool hint = !noHighlights && m_flow.HintShown();
    m_boardRenderer.Draw(m_backBuffer, m_flow.GetBoard(), noHighlights ? nullptr : m_flow.SelectedCell(),
                         hint ? m_flow.HintCellA() : nullptr, hint ? m_flow.HintCellB() : nullptr);

    m_backBuffer.BltFast(layout::kTopStrip.x, layout::kTopStrip.y, &m_topStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(0, layout::kSideStripTop, &m_leftStrip, nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(layout::kScreenWidth - m_rightStrip.GetWidth(), layout::kSideStripTop, &m_rightStrip,
                         nullptr, GDBLTFAST_KEYSRC, nullptr);
    m_backBuffer.BltFast(0, layout::kStatusBarBottom - m_statusBar.GetHeight(), &m_statusBar, nullptr,
                         GDBLTFAST_KEYSRC, nullptr);

    m_flow.Score().Draw();
    DrawNumber(m_backBuffer, layout::kLevelX, layout::kStatusTextY, m_flow.Level(), m_font);
    // Empty until the lists are read (a store that is held, or still opening, when the
    // game starts answers later): a frame shown before then does not say 0.
    if (m_highScores && m_highScores->Opened()) {
        DrawNumber(m_backBuffer, layout::kBestScoreX, layout::kStatusTextY, m_bestScore, m_font);
    }
    m_flow.Bar().Draw();
    if (m_cursor.Visible() && !noHighlights && !m_flow.IsPaused()) {
        m_boardRenderer.DrawCursor(m_backBuffer, *m_flow.GetBoard().CellByIndex(m_cursor.Index()));
    }
    m_boardRenderer.DrawExplosions(m_backBuffer, m_flow.GetBoard());

    if (m_flow.IsOver()) {
        for (const GameOverLetter& letter : kGameOverLetters) {
            m_backBuffer.BltFast(letter.x, letter.y, &(this->*letter.member), nullptr, GDBLTFAST_KEYSRC, nullptr);
        }
        m_backBuffer.BltFast(layout::kGameOverReason.x, layout::kGameOverReason.y,
                             m_flow.TimeUp() ? &m_timeUpImage : &m_noMovesImage, nullptr, GDBLTFAST_KEYSRC,
                             nullptr);
    }

    m_controls.DrawControls();
    m_highScorePanel.Draw();
    m_aboutPanel.Draw();

    if (const BonusFall& bonus = m_flow.Bonus(); bonus.m_bonusShown) {
        m_backBuffer.BltFast(layout::kBonusX, static_cast<std::int32_t>(bonus.m_bonusY), &m_bonusImage, nullptr,
                             GDBLTFAST_KEYSRC, nullptr);
    }

    if (m_display.Flip() == GDERR_BACKBUFFERLOST) m_display.GetBackBuffer(&m_backBuffer);
}

void GameDialog::OnLButtonDown(std::uint32_t /*keyFlags*/, std::int32_t x, std::int32_t y)
{
    LoadRest();
    // The mouse is back: the cursor goes until the next key (the press draws the frame).
    m_cursor.Hide();
    PressAt(ToLogical(x, y));
}

void GameDialog::PressAt(Point point)
{
    m_flow.BeginPress();
    const bool panelShown = PanelShown();
    // The panels take every press while shown; the controls are all offered it.
    if (m_highScorePanel.HandleClick(point.x, point.y) || m_aboutPanel.OnMouseDown(point.x, point.y) ||
        m_controls.DispatchMouseDown(point.x, point.y)) {
        m_flow.ConsumePress();
        if (panelShown && !PanelShown()) m_flow.PanelClosed();
        return;
    }
    m_flow.PressBoard(point.x, point.y);
}

void GameDialog::OnLButtonUp(std::uint32_t /*keyFlags*/, std::int32_t x, std::int32_t y)
{
    // The always visible corner pause button redraws on every release, so a new game that
    // a press started shows now.
    const Point point = ToLogical(x, y);
    m_controls.DispatchMouseUp(point.x, point.y);
}

void GameDialog::OnMouseMove(std::uint32_t keyFlags, std::int32_t x, std::int32_t y)
{
    if (keyFlags != platform::kLeftButton) return;
    const Point point = ToLogical(x, y);
    m_flow.HandleBoardInput(point.x, point.y);
}

ImageButton* GameDialog::ControlOfKey(platform::GameKey key) const
{
    using platform::GameKey;
    switch (key) {
    case GameKey::Pause: return m_controls.m_cornerPauseToggle;
    case GameKey::Sound: return m_controls.m_soundToggle;
    case GameKey::NewGame: return m_controls.m_newGameButton;
    case GameKey::Help: return m_controls.m_helpButton;
    default: return nullptr;
    }
}

void GameDialog::OnKeyDown(platform::GameKey key, bool repeat)
{
    using platform::GameKey;
    // Nothing is drawn before the first paint has loaded the pictures.
    if (m_firstPaint) return;
    // A key presses as a click does: with every picture its press may show.
    LoadRest();
    int columns = 0;
    int rows = 0;
    switch (key) {
    case GameKey::Up: rows = -1; break;
    case GameKey::Down: rows = 1; break;
    case GameKey::Left: columns = -1; break;
    case GameKey::Right: columns = 1; break;
    default: break;
    }
    if (columns != 0 || rows != 0) {
        // The first key only shows where the cursor is; the held key walks it on.
        if (!m_cursor.Visible()) {
            m_cursor.Show();
        } else if (!m_cursor.Move(columns, rows)) {
            return;
        }
        RenderFrame(false);
        return;
    }
    // A held key presses once; its repeats press nothing.
    if (repeat) return;
    // A release that went to another window (the name window opened meanwhile) counts as
    // done: a press never waits on it.
    if (m_keyPressed != GameKey::NoKey) OnKeyUp(m_keyPressed);
    if (key == GameKey::Press) {
        // A press on a cell the player cannot see would be a guess: the first one shows it.
        if (!m_cursor.Visible()) {
            m_cursor.Show();
            RenderFrame(false);
            return;
        }
        m_keyPressed = key;
        m_keyPressPoint = m_cursor.Centre();
        PressAt(m_keyPressPoint);
        return;
    }
    ImageButton* control = ControlOfKey(key);
    // A panel over the game takes every click: these keys do nothing until it has gone.
    if (control == nullptr || PanelShown()) return;
    m_keyPressed = key;
    m_keyPressPoint = ControlSet::PressPoint(*control);
    m_flow.BeginPress();
    m_controls.PressControl(*control);
    m_flow.ConsumePress();
}

void GameDialog::OnKeyUp(platform::GameKey key)
{
    if (key != m_keyPressed) return;
    m_keyPressed = platform::GameKey::NoKey;
    m_controls.DispatchMouseUp(m_keyPressPoint.x, m_keyPressPoint.y);
}

void GameDialog::OnCommand(std::uint32_t id)
{
    if (id != platform::kRestartCommand) return;
    // The player is typing a name for the game that has just ended: the new game waits until
    // the entry is stored, and the restarts asked for meanwhile are one.
    if (m_nameEntry.IsOpen()) {
        m_restartAfterEntry = true;
        return;
    }
    RestartGame();
}

void GameDialog::RestartGame()
{
    m_flow.RestartGame();
    // The new board shows through a paint.
    Invalidate();
}

std::uint32_t GameDialog::FrameMs() const
{
    const platform::NativeWindow* window = Window();
    return window != nullptr ? window->FrameIntervalMs() : platform::NativeWindow::kDefaultFrameMs;
}

void GameDialog::OfferHighScore(std::uint32_t score, std::uint32_t level)
{
    // The name window opens beside this one and the loop goes on; the rest of the game's end
    // waits for the entry to be stored.
    m_nameEntry.Offer(HighScores(), score, static_cast<int>(level),
                      [this](std::uint32_t best) { OnEntryStored(best); });
}

void GameDialog::OnEntryStored(std::uint32_t best)
{
    // The best score shows with the next frame.
    m_bestScore = best;
    // Through the queue: the window may be closing now, and then the restart goes with it.
    if (std::exchange(m_restartAfterEntry, false)) {
        platform::PostMessage(platform::Message{.type = platform::MessageType::Command, .target = this,
                                                .id = platform::kRestartCommand});
    }
}

bool GameDialog::PanelShown() const { return m_aboutPanel.m_visible || m_highScorePanel.m_visible; }

void GameDialog::SelectLevel(std::uint32_t level)
{
    m_flow.SetLevel(level);
    m_bestScore = HighScores().BestScore(static_cast<int>(level));
}

void GameDialog::ShowAbout()
{
    m_flow.PanelOpened();
    m_aboutPanel.Show();
}

void GameDialog::ShowHighScores(std::uint32_t level)
{
    m_flow.PanelOpened();
    m_highScorePanel.Open(static_cast<int>(level), &HighScores());
}
