// The name entry window scripted headless: typing in UTF-8 into the font's code page, the
// 49-byte cap, Backspace, the field scrolling inside its border, and the three ways out;
// then the end of a game storing what the dialog gives back, the window opened beside a
// game window's loop.
#include "scores/NameEntryDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/CGapiBitmapFont.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/MemoryStore.h"
#include "res/EmbeddedResources.h"
#include "scores/Cp437.h"
#include "scores/HighScoreEntry.h"
#include "scores/HighScorePanel.h"
#include "scores/HighScoreTable.h"
#include "scores/ScoresHost.h"

namespace {

using platform::Message;
using platform::MessageType;

Message Text(std::string utf8) { return Message{.type = MessageType::TextInput, .text = std::move(utf8)}; }
Message Key(MessageType type) { return Message{.type = type}; }

// Glyph pixels are white or light grey at their smoothed edges.
bool Bright(std::uint32_t pixel) { return (pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF) > 3 * 160; }

TEST(Cp437Test, TypedCharactersBecomeTheFontsBytes)
{
    const struct {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"Tib 42!~", "Tib 42!~"},
        {"äåöéüÄÅÖñ", "\x84\x86\x94\x82\x81\x8E\x8F\x99\xA4"},
        {"ÇÑ£ƒ⌂", "\x80\xA5\x9C\x9F\x7F"},
        {"€ß日😀", "????"},               // characters the font lacks, of 2, 3 and 4 bytes
        {"a\tb\x7F" "c", "a?b?c"},       // control characters
        {"\xC3", "?"},                   // cut short
        {"\xC0\xAF" "x", "??x"},         // overlong
        {"\xED\xA0\x80", "???"},         // a surrogate
        {"\xFF" "z", "?z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

class NameEntryDialogTest : public ::testing::Test {
protected:
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
};

TEST_F(NameEntryDialogTest, EnterAndTheCloseBoxKeepTheTypedNameEscapeTheEmptyOne)
{
    const struct {
        MessageType close;
        int result;
        const char* stored;
    } cases[] = {
        {MessageType::KeyEnter, platform::kIdOk, "Anna"},
        {MessageType::Close, platform::kIdCancel, "Anna"},
        {MessageType::KeyEscape, platform::kIdCancel, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.close));
        NameEntryDialog dialog;
        m_headless->PostInput(Text("An"));
        m_headless->PostInput(Text("n"));
        m_headless->PostInput(Text("ax"));
        m_headless->PostInput(Key(MessageType::KeyBackspace));
        m_headless->PostInput(Key(c.close));
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_name, c.stored);
        EXPECT_TRUE(m_headless->ScriptDone()) << "the dialog ended on its own";
    }
}

TEST_F(NameEntryDialogTest, WindowIsTheTemplatesSizeWithThePictureAtItsTop)
{
    NameEntryDialog dialog;
    m_headless->ScriptWait(1);  // idle once, so the window paints
    m_headless->PostInput(Key(MessageType::KeyEscape));
    dialog.DoModal();
    const auto& frame = m_headless->LastFrame();
    ASSERT_EQ(frame.width, 210);
    ASSERT_EQ(frame.height, 176);
    CGapiSurface picture;
    ASSERT_EQ(picture.CreateSurface(197, "BITMAP"), GD_OK);
    EXPECT_EQ(frame.pixels[5 * 210 + 100], CGapiSurface::ToNative(picture.GetPixel(100, 5)));
}

TEST_F(NameEntryDialogTest, AWindowThatLostItsPictureGetsAllOfItAgainAtItsNextPaint)
{
    NameEntryDialog dialog;
    m_headless->ScriptWait(1);  // idle once, so the window paints
    std::vector<std::uint32_t> painted;
    m_headless->ScriptCall([&] {
        painted = m_headless->LastFrame().pixels;
        m_headless->LosePictures();
    });
    m_headless->PostInput(Message{.type = MessageType::Paint, .target = &dialog});
    m_headless->ScriptWait(1);
    m_headless->ScriptCall([&] { EXPECT_EQ(m_headless->LastFrame().pixels, painted) << "the window stayed black"; });
    m_headless->PostInput(Key(MessageType::KeyEscape));
    dialog.DoModal();
    ASSERT_EQ(painted.size(), std::size_t{210} * 176);
    EXPECT_TRUE(m_headless->ScriptDone());
}

TEST_F(NameEntryDialogTest, BackspaceOnAnEmptyFieldAndTheFortyNineByteCap)
{
    NameEntryDialog dialog;
    m_headless->PostInput(Key(MessageType::KeyBackspace));
    m_headless->PostInput(Text(std::string(40, 'a')));
    m_headless->PostInput(Text("ééééééééééé"));  // 11 characters, 22 bytes of UTF-8
    m_headless->PostInput(Text("z"));
    m_headless->PostInput(Key(MessageType::KeyEnter));
    dialog.DoModal();
    EXPECT_EQ(dialog.m_name, std::string(40, 'a') + std::string(9, '\x82')) << "49 bytes once converted";
    EXPECT_EQ(dialog.m_name.size(), HighScoreTable::kMaxNameBytes);
}

// The frame's field area as text: where glyph pixels (white) stand, column by column.
std::vector<bool> LitColumns(const platform::headless::HeadlessBackend::Frame& frame, int fromX, int toX)
{
    std::vector<bool> lit;
    for (int x = fromX; x < toX; ++x) {
        bool any = false;
        for (int y = NameEntryDialog::kEditRect.top; y < NameEntryDialog::kEditRect.bottom; ++y) {
            any = any || Bright(frame.pixels[static_cast<std::size_t>(y) * frame.width + x]);
        }
        lit.push_back(any);
    }
    return lit;
}

TEST_F(NameEntryDialogTest, TextIsRightAlignedAndScrollsInsideTheField)
{
    CGapiBitmapFont font;
    font.CreateSurface(256, "PNG");
    font.SetColorKey(0);
    const GDFONTFX fx{1};
    font.CreateFontA(GDFONT_GLYPHROW, &fx);
    const Rect field = NameEntryDialog::kEditRect;

    std::vector<bool> shortText, longText;
    std::vector<std::uint32_t> outside;
    NameEntryDialog dialog;
    m_headless->PostInput(Text("W"));
    m_headless->ScriptWait(1);  // the paint comes once no input waits
    m_headless->ScriptCall([&] { shortText = LitColumns(m_headless->LastFrame(), field.left, field.right); });
    m_headless->PostInput(Text(std::string(30, 'W')));
    m_headless->ScriptWait(1);
    m_headless->ScriptCall([&] {
        const auto& frame = m_headless->LastFrame();
        longText = LitColumns(frame, field.left, field.right);
        for (int y = field.top - 3; y < field.bottom + 3; ++y) {
            for (int x : {field.left - 3, field.left - 1, field.right, field.right + 2}) {
                outside.push_back(frame.pixels[static_cast<std::size_t>(y) * frame.width + x]);
            }
        }
    });
    m_headless->PostInput(Key(MessageType::KeyEnter));
    dialog.DoModal();

    ASSERT_GT(font.TextWidth(std::string(31, 'W').c_str()), field.right - field.left) << "the long text overflows";
    ASSERT_EQ(shortText.size(), static_cast<std::size_t>(field.right - field.left));
    ASSERT_EQ(longText.size(), shortText.size());
    // One glyph near the right edge, nothing at the left.
    EXPECT_FALSE(shortText[2]);
    EXPECT_TRUE(std::find(shortText.end() - 20, shortText.end(), true) != shortText.end());
    EXPECT_EQ(std::count(shortText.begin(), shortText.begin() + 100, true), 0);
    // The long text fills the field up to its left border, and not beyond.
    EXPECT_TRUE(longText[1] || longText[2] || longText[3]) << "the start of the text is scrolled off at the left";
    EXPECT_FALSE(longText[0]) << "the border stays";

    CGapiSurface picture;
    picture.CreateSurface(197, "BITMAP");
    std::size_t i = 0;
    for (int y = field.top - 3; y < field.bottom + 3; ++y) {
        for (int x : {field.left - 3, field.left - 1, field.right, field.right + 2}) {
            EXPECT_EQ(outside[i++], CGapiSurface::ToNative(picture.GetPixel(x, y))) << x << "," << y;
        }
    }
    EXPECT_EQ(dialog.m_name, std::string(31, 'W'));
}

// The end of a game through HighScoreEntry: the real dialog, opened from a step of a bare
// game window's loop and scripted from there, on a backend and store of its own.
struct EntryRun {
    // Scripts the offer as the loop's next step; the window opens and Offer returns before
    // anything scripted after it is taken.
    void ScriptOffer(std::uint32_t score, int level)
    {
        headless->ScriptCall([this, score, level] {
            const std::size_t before = stored.size();
            offered = entry.Offer(table, score, level, [this](std::uint32_t best) {
                stored.push_back(best);
                EXPECT_FALSE(entry.IsOpen()) << "the window goes before the entry is stored";
                EXPECT_EQ(platform::ActiveDialog(), &game);
            });
            EXPECT_EQ(stored.size(), before) << "Offer waited for the window to close";
        });
    }

    struct List {
        std::vector<std::string> names;
        std::vector<std::uint32_t> scores;
    };
    List Level(int level)
    {
        List list;
        table.ReadList(list.names, list.scores, level);
        return list;
    }

    platform::headless::ScopedHeadless headless;
    platform::headless::MemoryStore store;
    HighScoreTable table{store};
    platform::Dialog game{platform::WindowDesc{.title = "game"}};
    HighScoreEntry entry{&game};
    bool offered = false;
    std::vector<std::uint32_t> stored;  // the best score given to each call after a store
};

using HighScoreEntryTest = NameEntryDialogTest;

TEST_F(HighScoreEntryTest, NoPlaceOpensNoDialogAndWritesNothing)
{
    EntryRun run;
    const auto before = run.store.Keys();
    run.headless->PostInput(Text("never"));
    EXPECT_FALSE(run.entry.Offer(run.table, 100, 1, [&](std::uint32_t best) { run.stored.push_back(best); }));
    EXPECT_FALSE(run.entry.IsOpen());
    EXPECT_TRUE(run.stored.empty());
    EXPECT_EQ(run.headless->FrameCount(), 0u) << "no window was shown";
    EXPECT_FALSE(run.headless->ScriptDone());
    const auto after = run.store.Keys();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, values] : before) {
        ASSERT_EQ(after.at(path).size(), values.size());
        for (const auto& [name, value] : values) EXPECT_EQ(after.at(path).at(name).data, value.data) << name;
    }
}

// Every way the window closes while the game's loop turns: the entry is stored with the name
// the window gives back, at its place, and the loop goes on unless it was closed or quit.
TEST_F(HighScoreEntryTest, EveryWayOutStoresTheEntryOnceTheWindowIsGone)
{
    enum class Then { GoesOn, GameClosed, Quit };
    struct Case {
        const char* how;
        std::vector<Message> input;  // a null target: the name window, the innermost
        Then then;
        std::uint32_t score;
        int level;
        std::size_t place;
        const char* stored;
        std::uint32_t best;
    };
    const Case cases[] = {
        {"Enter", {Text("Cy"), Key(MessageType::KeyEnter)}, Then::GoesOn, 1234, 3, 0, "Cy", 1234},
        {"Escape", {Text("Bo"), Key(MessageType::KeyEscape)}, Then::GoesOn, 650, 2, 4, "", 1000},
        {"its close box", {Text("Cy"), Key(MessageType::Close)}, Then::GoesOn, 1234, 3, 0, "Cy", 1234},
        {"the game window's close box", {Text("Di")}, Then::GameClosed, 5000, 1, 0, "Di", 5000},
        {"a quit", {Text("Ed")}, Then::Quit, 5000, 1, 0, "", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EntryRun run;
        run.ScriptOffer(c.score, c.level);
        for (const Message& m : c.input) run.headless->PostInput(m);
        if (c.then == Then::GameClosed) run.headless->PostInput(Message{.type = MessageType::Close, .target = &run.game});
        if (c.then == Then::Quit) run.headless->ScriptCall([] { platform::PostQuitMessage(0); });
        run.headless->PostInput(Text("late"));  // for the game window, or never taken
        EXPECT_EQ(run.game.DoModal(), platform::kIdCancel);

        EXPECT_TRUE(run.offered);
        EXPECT_EQ(run.stored, std::vector<std::uint32_t>{c.best});
        EXPECT_FALSE(run.entry.IsOpen());
        EXPECT_EQ(run.headless->ScriptDone(), c.then == Then::GoesOn);
        EXPECT_EQ(platform::QuitPosted(), c.then != Then::GameClosed) << "the script ran out, or the quit came";
        const EntryRun::List list = run.Level(c.level);
        EXPECT_EQ(list.scores[c.place], c.score);
        EXPECT_EQ(list.names[c.place], c.stored);
    }
}

TEST_F(HighScoreEntryTest, WithoutAWindowTheEntryIsStoredWithTheEmptyNameAtOnce)
{
    EntryRun run;
    run.headless->SetWindowsAvailable(false);
    EXPECT_TRUE(run.entry.Offer(run.table, 2000, 1, [&](std::uint32_t best) { run.stored.push_back(best); }));
    EXPECT_EQ(run.stored, std::vector<std::uint32_t>{2000});
    EXPECT_FALSE(run.entry.IsOpen());
    EXPECT_EQ(run.Level(1).names[0], "");
}

// The window is used again for every entry: each starts with an empty field and gives back
// only what was typed into it. A second offer while one is open is refused and stores nothing.
TEST_F(HighScoreEntryTest, EachEntryStartsEmptyAndASecondOfferMeanwhileIsRefused)
{
    EntryRun run;
    run.ScriptOffer(3000, 1);
    run.headless->ScriptCall([&] {
        EXPECT_FALSE(run.entry.Offer(run.table, 4000, 1, [](std::uint32_t) { ADD_FAILURE() << "refused, yet stored"; }));
    });
    run.headless->PostInput(Text("Ann"));
    run.headless->PostInput(Key(MessageType::KeyEnter));
    run.ScriptOffer(2000, 1);
    run.headless->PostInput(Text("x"));
    run.headless->PostInput(Key(MessageType::KeyEscape));
    run.ScriptOffer(1500, 1);
    run.headless->PostInput(Text("Bo"));
    run.headless->PostInput(Key(MessageType::Close));
    run.game.DoModal();

    EXPECT_EQ(run.stored, (std::vector<std::uint32_t>{3000, 3000, 3000}));
    const EntryRun::List list = run.Level(1);
    EXPECT_EQ(list.scores[0], 3000u);
    EXPECT_EQ(list.names[0], "Ann");
    EXPECT_EQ(list.scores[1], 2000u);
    EXPECT_EQ(list.names[1], "") << "Escape gives back the empty name, not the last entry's";
    EXPECT_EQ(list.scores[2], 1500u);
    EXPECT_EQ(list.names[2], "Bo") << "the field started empty";
    EXPECT_EQ(std::count(list.scores.begin(), list.scores.end(), 4000u), 0);
}

// Typed with accents, stored as code page 437, shown on the high score screen as typed.
TEST_F(HighScoreEntryTest, AccentedNameRoundTripsToTheScreen)
{
    EntryRun run;
    run.ScriptOffer(5000, 1);
    run.headless->PostInput(Text("Åsa Müller"));
    run.headless->PostInput(Key(MessageType::KeyEnter));
    run.game.DoModal();
    ASSERT_EQ(run.stored, std::vector<std::uint32_t>{5000});

    struct Host : ScoresHost {
        CGapiSurface buffer;
        CGapiBitmapFont font;
        CGapiSurface& BackBuffer() override { return buffer; }
        const CGapiBitmapFont& Font() const override { return font; }
        bool SoundOn() const override { return false; }
        void RenderFrame(bool) override {}
        void StopHintTimer() override {}
    } host;
    host.buffer.CreateSurface(240, 320);
    host.font.CreateSurface(256, "PNG");
    host.font.SetColorKey(0);
    const GDFONTFX fx{1};
    host.font.CreateFontA(GDFONT_GLYPHROW, &fx);

    HighScorePanel panel;
    panel.SetHost(&host);
    panel.Open(1, &run.table);
    ASSERT_EQ(panel.m_names[0], "\x8Fsa M\x81ller");
    panel.Draw();

    // The row's name drawn alone with the same font on black: the same white pixels.
    CGapiSurface alone;
    alone.CreateSurface(240, 320);
    alone.DrawTextA(48, 50, "\x8Fsa M\x81ller", &host.font, GDDRAWTEXT_LEFT);
    const int width = host.font.TextWidth("\x8Fsa M\x81ller");
    int lit = 0;
    for (int y = 50; y < 50 + host.font.TextHeight(); ++y) {
        for (int x = 48; x < 48 + width; ++x) {
            if (Bright(alone.GetPixel(x, y))) {
                ++lit;
                EXPECT_EQ(host.buffer.GetPixel(x, y), alone.GetPixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 50) << "the accented glyphs exist and were drawn";
}

}  // namespace
