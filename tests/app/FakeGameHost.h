// A window stand-in for the time bar and score counter tests: counts frames, bonuses and
// game ends, and owns a real back buffer and a small bitmap font of digits.
#pragma once

#include <functional>
#include <vector>

#include "app/GameHost.h"
#include "gfx/CGapiBitmapFont.h"
#include "gfx/CGapiSurface.h"

class FakeGameHost : public GameHost {
public:
    static constexpr int kGlyphWidth = 3;
    static constexpr int kFontHeight = 8;

    FakeGameHost()
    {
        m_backBuffer.CreateSurface(240, 320);
        BuildFont();
    }

    void RenderFrame(bool noHighlights) override
    {
        ++frames;
        lastNoHighlights = noHighlights;
    }
    void RunBonus() override
    {
        ++bonuses;
        if (onBonus) onBonus();
    }
    void GameOver(bool timeUp) override { gameOvers.push_back(timeUp); }
    bool TickOnlyRedraws() const override { return onlyRedraw; }
    CGapiSurface& BackBuffer() override { return m_backBuffer; }
    const CGapiBitmapFont& Font() const override { return m_font; }

    int frames = 0;
    bool lastNoHighlights = true;
    int bonuses = 0;
    std::function<void()> onBonus;
    std::vector<bool> gameOvers;
    bool onlyRedraw = false;

private:
    // Glyphs for ' ' to '9', each a solid white block kGlyphWidth wide, one black column apart.
    void BuildFont()
    {
        constexpr int kGlyphs = '9' - ' ' + 1;
        m_font.CreateSurface(kGlyphs * (kGlyphWidth + 1), kFontHeight + 1);
        for (int g = 0; g < kGlyphs; ++g) {
            for (int c = 0; c < kGlyphWidth; ++c) {
                const int x = g * (kGlyphWidth + 1) + c;
                for (int y = 0; y <= kFontHeight; ++y) m_font.SetPixel(x, y, 0xFFFFFF);
            }
        }
        m_font.SetColorKey(0x000000);
        GDFONTFX fx;
        fx.spacing = 1;
        m_font.CreateFontA(GDFONT_GLYPHROW, &fx);
    }

    CGapiSurface m_backBuffer;
    CGapiBitmapFont m_font;
};
