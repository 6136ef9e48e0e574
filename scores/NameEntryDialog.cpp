#include "scores/NameEntryDialog.h"

#include "scores/Cp437.h"
#include "scores/HighScoreTable.h"

namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kFace = 0x1C2023;    // the picture's outer frame colour, below the picture
constexpr ColorRef kBorder = 0x27677D;  // the dark gold of the picture's frame
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr int kCaretGap = 2;            // columns between the text's end and the field's inside edge

platform::WindowDesc NameEntryWindow(platform::Dialog* owner)
{
    platform::WindowDesc desc;
    desc.title = "";
    desc.logicalWidth = NameEntryDialog::kWidth;
    desc.logicalHeight = NameEntryDialog::kHeight;
    desc.owner = owner;
    return desc;
}

}  // namespace

NameEntryDialog::NameEntryDialog(platform::Dialog* owner) : platform::Dialog(NameEntryWindow(owner)) {}

bool NameEntryDialog::OnInitDialog()
{
    // The field starts empty, as every new dialog does.
    m_nameEdit.clear();
    m_name.clear();
    m_display.emplace();
    m_display->OpenDisplay(Window(), 0, kWidth, kHeight);
    m_display->GetBackBuffer(&m_backBuffer);
    if (m_picture.IsEmpty()) {
        m_picture.CreateSurface(kPictureId, "BITMAP");
        m_font.CreateSurface(256, "PNG");
        m_font.SetColorKey(kBlack);
        const GDFONTFX fontFx{1};
        m_font.CreateFontA(GDFONT_GLYPHROW, &fontFx);
        m_field.CreateSurface(kEditRect.right - kEditRect.left - 2, kEditRect.bottom - kEditRect.top - 2);
    }
    return true;
}

// The window goes after this; its display must not outlive it.
void NameEntryDialog::OnDestroy() { m_display.reset(); }

void NameEntryDialog::OnPaint()
{
    // A paint may come because the window lost what it showed (it was mapped, or uncovered on
    // a desktop that keeps no copy): it gets the whole picture.
    if (m_display) m_display->ShowWholeNext();
    Draw();
}

void NameEntryDialog::Draw()
{
    if (!m_display || !m_display->IsOpen()) return;
    m_backBuffer.FillRect(nullptr, kFace, 0, nullptr);
    m_backBuffer.BltFast(0, 0, &m_picture, nullptr, 0, nullptr);

    // Right-aligned with the caret after the last character: a name wider than the field
    // shows its end, where the typing goes on.
    m_field.FillRect(nullptr, kBlack, 0, nullptr);
    const int textEnd = m_field.GetWidth() - kCaretGap - 1;
    const int textTop = (m_field.GetHeight() - m_font.TextHeight()) / 2;
    m_field.DrawTextA(textEnd, textTop, m_nameEdit.c_str(), &m_font, GDDRAWTEXT_RIGHT);
    const Rect caret{textEnd + 1, textTop, textEnd + 2, textTop + m_font.TextHeight()};
    m_field.FillRect(&caret, kWhite, 0, nullptr);

    m_backBuffer.FillRect(&kEditRect, kBorder, 0, nullptr);
    m_backBuffer.BltFast(kEditRect.left + 1, kEditRect.top + 1, &m_field, nullptr, 0, nullptr);

    if (m_display->Flip() == GDERR_BACKBUFFERLOST) m_display->GetBackBuffer(&m_backBuffer);
}

void NameEntryDialog::OnTextInput(const std::string& utf8)
{
    for (char c : Utf8ToCp437(utf8)) {
        if (m_nameEdit.size() >= HighScoreTable::kMaxNameBytes) break;
        m_nameEdit.push_back(c);
    }
    Invalidate();
}

void NameEntryDialog::OnBackspace()
{
    if (!m_nameEdit.empty()) m_nameEdit.pop_back();
    Invalidate();
}

void NameEntryDialog::OnOK()
{
    m_name = m_nameEdit;
    EndDialog(platform::kIdOk);
}

void NameEntryDialog::OnClose()
{
    m_name = m_nameEdit;
    EndDialog(platform::kIdCancel);
}
