/*
 * Runs the action behind each menu button. Every OnMouseDown first calls the base handler, which
 * tests the hit, sets the pressed look, clicks and draws; on a miss it returns false and nothing
 * else happens. Except for a new game, the action itself goes to HoldPress, so it runs once the
 * wait is over and not inside the handler.
 */
#include "controls/ActionButtons.h"

#include "controls/ControlsHost.h"
#include "controls/HelpDocument.h"
#include "platform/Dialog.h"
#include "platform/Document.h"

bool ExitButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    HoldPress(100, [] { platform::PostQuitMessage(0); });
    return true;
}

bool NewGameButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    // Runs at once, inside the press; the empty action below only keeps the pressed picture up for
    // 50 ms. NewGame draws nothing, so the new board shows with a later frame.
    Host().NewGame();
    HoldPress(50, [] {});
    return true;
}

bool AboutButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    Host().RenderFrame(false);
    HoldPress(50, [this] {
        Host().ShowAbout();
        Host().RenderFrame(false);
    });
    return true;
}

HelpButton::HelpButton(ControlsHost& host, Rect rect, std::uint32_t normalImage, std::uint32_t pressedImage,
                       bool visible, bool keyed, ColorRef colorKey)
    : ImageButton(host, rect, normalImage, pressedImage, visible, keyed, colorKey)
{
}

bool HelpButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    Host().RenderFrame(false);
    HoldPress(50, [this] {
        // The folder list is worked out once and kept, but the search below runs at every press,
        // so a document put there later is still found.
        if (!m_installedFolders) m_installedFolders = InstalledHelpFolders();
        // The path goes to the platform as one value; no command line is ever built from it.
        if (const auto document = FindHelpDocument(*m_installedFolders)) {
            platform::OpenDocument(*document);
        } else {
            platform::ReportUnopenedDocument(kHelpDocumentName, MissingHelpDocumentReason(*m_installedFolders));
        }
    });
    return true;
}

HighScoreButton::HighScoreButton(ControlsHost& host, Rect rect, std::uint32_t normalImage,
                                 std::uint32_t pressedImage, std::uint32_t levelNumber)
    : ImageButton(host, rect, normalImage, pressedImage, false, false, kControlColorKey), m_levelNumber(levelNumber)
{
}

bool HighScoreButton::OnMouseDown(std::int32_t x, std::int32_t y)
{
    if (!ImageButton::OnMouseDown(x, y)) return false;
    Host().RenderFrame(false);
    HoldPress(50, [this] {
        // m_levelNumber is read when the hold ends, not at the press.
        Host().ShowHighScores(m_levelNumber);
        Host().RenderFrame(false);
    });
    return true;
}
