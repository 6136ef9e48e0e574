// The small window that asks a player whose score entered the top 10 for a name, over the
// game's window, which gets no input meanwhile: bitmap 197 with a right-aligned edit field
// under its last line. Enter and the close box keep the typed name, Escape (and a quit) the
// empty one.
#pragma once

#include <optional>
#include <string>

#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiDisplay.h"
#include "gfx/CGapiSurface.h"
#include "gfx/GapiTypes.h"
#include "platform/Dialog.h"

class NameEntryDialog : public platform::Dialog {
public:
    // 105 x 88 dialog units of the System font, two pixels a unit.
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 176;
    static constexpr unsigned kPictureId = 197;
    // The edit field, 13, 62 and 80 x 13 units; its border is inside.
    static constexpr Rect kEditRect{26, 124, 26 + 160, 124 + 26};

    // `owner` null: the dialog that runs when it opens (the game window).
    explicit NameEntryDialog(platform::Dialog* owner = nullptr);

    // The name the dialog gives back: the field's text after Enter or the close box, the
    // empty string after Escape or a quit, or when the window could not be shown.
    std::string m_name;

protected:
    bool OnInitDialog() override;
    void OnPaint() override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;
    void OnOK() override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void Draw();

    // The edit field's text, in the font's character set (code page 437), at most
    // HighScoreTable::kMaxNameBytes bytes.
    std::string m_nameEdit;
    std::optional<CGapiDisplay> m_display;  // one for each time the window is shown
    CGapiSurface m_backBuffer;
    CGapiSurface m_picture;
    CGapiBitmapFont m_font;
    CGapiSurface m_field;  // the field's inside; text that does not fit is cut off at its left
};
