/*
 * Shows one level's high scores as a panel over the game frame. Open copies the names and scores
 * into the panel and asks the host for a frame; Draw paints from those copies alone, without
 * reading the table again. HandleClick takes presses while the panel is visible and hides it at
 * the close mark. LoadImages has to come before the first Draw, which only blits the surfaces it
 * fills.
 */
#include "scores/HighScorePanel.h"

#include <charconv>

#include "gfx/CGapiBitmapFont.h"
#include "platform/Sound.h"
#include "res/SoundSlots.h"
#include "scores/HighScoreTable.h"
#include "scores/ScoresHost.h"

namespace {

constexpr ColorRef kMagenta = 0xFF00FF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kBackdrop = 0x508200;
constexpr Rect kBackdropRect{10, 44, 227, 302};
constexpr Rect kListRect{13, 50, 228, 282};

// Pairs a surface with its resource and colour key. The member pointers are taken outside the
// class, so the surfaces must stay public.
constexpr struct {
    CGapiSurface HighScorePanel::*member;
    unsigned id;
    ColorRef key;
} kPictures[] = {
    {&HighScorePanel::m_header, 260, kMagenta},    {&HighScorePanel::m_leftBar, 258, kMagenta},
    {&HighScorePanel::m_rightBar, 259, kMagenta},  {&HighScorePanel::m_footer, 257, kMagenta},
    {&HighScorePanel::m_levelDigit1, 263, kBlack}, {&HighScorePanel::m_levelDigit2, 262, kBlack},
    {&HighScorePanel::m_levelDigit3, 261, kBlack},
};

}  // namespace

void HighScorePanel::LoadImages()
{
    for (const auto& picture : kPictures) {
        CGapiSurface& surface = this->*picture.member;
        surface.CreateSurface(picture.id, "PNG");
        surface.SetColorKey(picture.key);
    }
}

void HighScorePanel::Open(int level, HighScoreTable* table)
{
    if (m_host != nullptr) m_host->StopHintTimer();
    m_level = level;
    m_table = table;
    m_listRect = kListRect;
    // ReadList appends, so the rows of an earlier opening must go first. With a null table both
    // lists stay empty.
    m_names.clear();
    m_scores.clear();
    if (m_table != nullptr) m_table->ReadList(m_names, m_scores, level);
    // Set before the frame is asked for, since Draw returns at once while it is false.
    m_visible = true;
    if (m_host != nullptr) m_host->RenderFrame(false);
}

void HighScorePanel::Draw()
{
    if (!m_visible || m_host == nullptr) return;
    CGapiSurface& target = m_host->BackBuffer();
    const CGapiBitmapFont& font = m_host->Font();

    const GDFILLRECTFX backdrop{180};
    target.FillRect(&kBackdropRect, kBackdrop, GDFILLRECT_OPACITY, &backdrop);
    target.BltFast(4, 10, &m_header, nullptr, GDBLTFAST_KEYSRC, nullptr);
    target.BltFast(4, 50, &m_leftBar, nullptr, GDBLTFAST_KEYSRC, nullptr);
    target.BltFast(227, 50, &m_rightBar, nullptr, GDBLTFAST_KEYSRC, nullptr);
    target.BltFast(4, 282, &m_footer, nullptr, GDBLTFAST_KEYSRC, nullptr);
    // A level other than 1 and 2 shows the third digit, the same fallback as
    // HighScoreTable::KeyFor.
    const CGapiSurface* digit = m_level == 1 ? &m_levelDigit1 : m_level == 2 ? &m_levelDigit2 : &m_levelDigit3;
    target.BltFast(210, 20, digit, nullptr, GDBLTFAST_KEYSRC, nullptr);

    // (282 - 50) / 10 gives rows of 23 pixels, the first at y 50 and the tenth at 257.
    const std::int32_t rowHeight = (m_listRect.bottom - m_listRect.top) / 10;
    std::int32_t y = m_listRect.top;
    for (std::size_t i = 0; i < 10; ++i) {
        char text[16];
        char* end = std::to_chars(text, text + 12, i + 1).ptr;
        *end++ = '.';
        *end++ = ' ';
        *end = '\0';
        target.DrawTextA(m_listRect.left + 30, y, text, &font, GDDRAWTEXT_RIGHT);
        // A list that could not be read whole has fewer entries; their rows stay blank.
        if (i < m_names.size()) target.DrawTextA(m_listRect.left + 35, y, m_names[i].c_str(), &font, GDDRAWTEXT_LEFT);
        // The largest score, 4294967295, has ten digits, so it fits the buffer with its NUL.
        if (i < m_scores.size()) {
            *std::to_chars(text, text + 15, m_scores[i]).ptr = '\0';
            target.DrawTextA(m_listRect.right - 5, y, text, &font, GDDRAWTEXT_RIGHT);
        }
        y += rowHeight;
    }
}

bool HighScorePanel::HandleClick(std::int32_t x, std::int32_t y)
{
    if (!m_visible) return false;
    if (!HitsRect(kCloseMark, x, y)) return true;
    // Hidden first, so that the frame rendered below is drawn without the panel.
    m_visible = false;
    if (m_host != nullptr && m_host->SoundOn()) platform::PlayWaveResource(kClickWaveResource);
    if (m_host != nullptr) m_host->RenderFrame(false);
    return true;
}
