#include "controls/ControlSet.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "controls/ControlsHost.h"

namespace {

enum class Menu { None, Game, Level, HighScore, Help };

struct ControlRow;
using Factory = std::unique_ptr<ImageButton> (*)(ControlSet& set, ControlsHost& host, const ControlRow& row);

// One control: its class and member (through `make`), rectangle (a menu's tab), pictures,
// look and start, the menu it belongs to with its place there, and what its kind adds.
struct ControlRow {
    Factory make;
    Rect rect;
    std::uint32_t normalImage;
    std::uint32_t pressedImage;
    bool keyed;
    bool visible;
    Menu menu = Menu::None;
    int placeInMenu = 0;              // children are added to their menu in this order
    std::uint32_t level = 0;          // level and high score buttons
    std::uint32_t pausedImage = 0;    // pause buttons: the Play pictures
    std::uint32_t pausedPressedImage = 0;
    Rect panel{};                     // menus: the open panel's rectangle
    Menu opens = Menu::None;          // menus: which one this tab is
};

template <class T>
std::unique_ptr<T> Build(ControlsHost& host, const ControlRow& row)
{
    if constexpr (std::is_same_v<T, LevelButton> || std::is_same_v<T, HighScoreButton>) {
        return std::make_unique<T>(host, row.rect, row.normalImage, row.pressedImage, row.level);
    } else if constexpr (std::is_same_v<T, PauseButton>) {
        return std::make_unique<T>(host, row.rect, row.normalImage, row.pressedImage, row.pausedImage,
                                   row.pausedPressedImage, row.visible);
    } else if constexpr (std::is_same_v<T, MenuButton>) {
        return std::make_unique<T>(host, row.rect, row.panel, row.normalImage, row.pressedImage, row.visible,
                                   row.keyed, kControlColorKey);
    } else {
        return std::make_unique<T>(host, row.rect, row.normalImage, row.pressedImage, row.visible, row.keyed,
                                   kControlColorKey);
    }
}

// Builds the control of `row` as a T and names it in the set's member.
template <class T, T* ControlSet::*member>
std::unique_ptr<ImageButton> Make(ControlSet& set, ControlsHost& host, const ControlRow& row)
{
    std::unique_ptr<T> control = Build<T>(host, row);
    set.*member = control.get();
    return control;
}

using S = ControlSet;
constexpr bool kKeyed = true;
constexpr bool kPlain = false;
constexpr bool kShown = true;
constexpr bool kHidden = false;

// Children stand before their menus: a press reaches an open menu's children first.
const ControlRow kControls[] = {
    {.make = &Make<SoundToggleButton, &S::m_soundToggle>, .rect = {14, 199, 139, 223}, .normalImage = 232,
     .pressedImage = 239, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Game, .placeInMenu = 3},
    {.make = &Make<ExitButton, &S::m_exitButton>, .rect = {15, 254, 87, 274}, .normalImage = 231,
     .pressedImage = 230, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Game, .placeInMenu = 0},
    {.make = &Make<NewGameButton, &S::m_newGameButton>, .rect = {16, 100, 88, 120}, .normalImage = 238,
     .pressedImage = 233, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Game, .placeInMenu = 1},
    {.make = &Make<PauseButton, &S::m_pauseToggle>, .rect = {19, 150, 91, 170}, .normalImage = 234,
     .pressedImage = 235, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Game, .placeInMenu = 2,
     .pausedImage = 236, .pausedPressedImage = 237},
    {.make = &Make<PauseButton, &S::m_cornerPauseToggle>, .rect = {210, 7, 229, 23}, .normalImage = 290,
     .pressedImage = 292, .keyed = kKeyed, .visible = kShown, .pausedImage = 291, .pausedPressedImage = 289},
    {.make = &Make<LevelButton, &S::m_levelButton1>, .rect = {56, 196, 110, 221}, .normalImage = 246,
     .pressedImage = 247, .keyed = kPlain, .visible = kHidden, .menu = Menu::Level, .placeInMenu = 0, .level = 1},
    {.make = &Make<LevelButton, &S::m_levelButton2>, .rect = {56, 223, 110, 248}, .normalImage = 248,
     .pressedImage = 249, .keyed = kPlain, .visible = kHidden, .menu = Menu::Level, .placeInMenu = 1, .level = 2},
    {.make = &Make<LevelButton, &S::m_levelButton3>, .rect = {56, 250, 110, 275}, .normalImage = 250,
     .pressedImage = 251, .keyed = kPlain, .visible = kHidden, .menu = Menu::Level, .placeInMenu = 2, .level = 3},
    {.make = &Make<HighScoreButton, &S::m_highScoreButton1>, .rect = {121, 196, 175, 221}, .normalImage = 246,
     .pressedImage = 247, .keyed = kPlain, .visible = kHidden, .menu = Menu::HighScore, .placeInMenu = 0,
     .level = 1},
    {.make = &Make<HighScoreButton, &S::m_highScoreButton2>, .rect = {121, 223, 175, 248}, .normalImage = 248,
     .pressedImage = 249, .keyed = kPlain, .visible = kHidden, .menu = Menu::HighScore, .placeInMenu = 1,
     .level = 2},
    {.make = &Make<HighScoreButton, &S::m_highScoreButton3>, .rect = {121, 250, 175, 275}, .normalImage = 250,
     .pressedImage = 251, .keyed = kPlain, .visible = kHidden, .menu = Menu::HighScore, .placeInMenu = 2,
     .level = 3},
    {.make = &Make<AboutButton, &S::m_aboutButton>, .rect = {160, 119, 214, 143}, .normalImage = 279,
     .pressedImage = 278, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Help, .placeInMenu = 0},
    {.make = &Make<HelpButton, &S::m_helpButton>, .rect = {190, 173, 214, 237}, .normalImage = 281,
     .pressedImage = 280, .keyed = kKeyed, .visible = kHidden, .menu = Menu::Help, .placeInMenu = 1},
    {.make = &Make<MenuButton, &S::m_gameMenuButton>, .rect = {0, 295, 54, 320}, .normalImage = 228,
     .pressedImage = 229, .keyed = kKeyed, .visible = kShown, .panel = {0, 92, 152, 320}, .opens = Menu::Game},
    {.make = &Make<MenuButton, &S::m_levelMenuButton>, .rect = {55, 295, 109, 320}, .normalImage = 254,
     .pressedImage = 245, .keyed = kKeyed, .visible = kShown, .panel = {46, 185, 120, 320}, .opens = Menu::Level},
    {.make = &Make<MenuButton, &S::m_highScoreMenuButton>, .rect = {110, 295, 184, 320}, .normalImage = 224,
     .pressedImage = 253, .keyed = kKeyed, .visible = kShown, .panel = {110, 185, 184, 320},
     .opens = Menu::HighScore},
    {.make = &Make<MenuButton, &S::m_helpMenuButton>, .rect = {185, 295, 240, 320}, .normalImage = 255,
     .pressedImage = 252, .keyed = kKeyed, .visible = kShown, .panel = {85, 104, 240, 320}, .opens = Menu::Help},
};

}  // namespace

ControlSet::ControlSet(ControlsHost& host) : m_host(&host)
{
    m_owned.reserve(std::size(kControls));
    for (const ControlRow& row : kControls) m_owned.push_back(row.make(*this, host, row));

    for (std::size_t m = 0; m < std::size(kControls); ++m) {
        if (kControls[m].opens == Menu::None) continue;
        auto& menu = static_cast<MenuButton&>(*m_owned[m]);
        std::vector<std::size_t> children;
        for (std::size_t c = 0; c < std::size(kControls); ++c) {
            if (kControls[c].menu == kControls[m].opens) children.push_back(c);
        }
        // Iterator algorithms, not ranges: the web build's libc++ has no ranges::sort.
        std::stable_sort(children.begin(), children.end(),
                         [](std::size_t a, std::size_t b) { return kControls[a].placeInMenu < kControls[b].placeInMenu; });
        for (std::size_t c : children) menu.AddChild(m_owned[c].get());
    }

    m_levelButtons = {m_levelButton1, m_levelButton2, m_levelButton3};
    for (LevelButton* button : m_levelButtons) button->JoinGroup(m_levelButtons);
    m_levelButton1->m_pressed = true;  // level 1 is the level of the first game
}

ControlSet::ControlSet(std::vector<std::unique_ptr<ImageButton>> controls) : m_owned(std::move(controls)) {}

ControlSet::~ControlSet()
{
    while (!m_owned.empty()) m_owned.pop_back();
}

void ControlSet::LoadControlImages()
{
    m_imagesLoaded.resize(m_owned.size());
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        if (!m_imagesLoaded[i]) m_owned[i]->LoadImages();
        m_imagesLoaded[i] = true;
    }
}

void ControlSet::LoadShownControlImages(bool paused)
{
    m_imagesLoaded.resize(m_owned.size());
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        ImageButton& control = *m_owned[i];
        if (m_imagesLoaded[i] || !control.m_visible) continue;
        if (control.m_pressed || paused) {
            control.LoadImages();
            m_imagesLoaded[i] = true;
        } else {
            control.LoadNormalImage();
        }
    }
}

void ControlSet::DrawControls()
{
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) (*it)->Draw();
}

// The set is fixed from its construction on: no handler that a walk calls can add or remove
// a control, so the walks go straight through the list.

bool ControlSet::DispatchMouseDown(std::int32_t x, std::int32_t y) { return OfferMouseDown(0, x, y); }

bool ControlSet::OfferMouseDown(std::size_t first, std::int32_t x, std::int32_t y)
{
    bool taken = false;
    for (std::size_t i = first; i < m_owned.size(); ++i) {
        ImageButton& control = *m_owned[i];
        if (!control.m_visible || !control.OnMouseDown(x, y)) continue;
        taken = true;
        // A control that holds its pressed look holds the rest of the press with it: the
        // controls after it (the menu that closes) see the press once its action has run.
        if (control.TakeHold()) {
            control.AfterHold([this, i, x, y] {
                // What the held action changed shows with the frame of a later taker (the
                // menu that closes) or, when none takes the press, with one of its own.
                if (!OfferMouseDown(i + 1, x, y) && m_host != nullptr) m_host->RenderFrame(false);
            });
            break;
        }
    }
    return taken;
}

bool ControlSet::DispatchMouseUp(std::int32_t x, std::int32_t y)
{
    bool taken = false;
    for (const auto& control : m_owned) {
        if ((control->m_visible || control->m_pressed) && control->OnMouseUp(x, y)) taken = true;
    }
    return taken;
}

Point ControlSet::PressPoint(const ImageButton& control)
{
    return {(control.m_rect.left + control.m_rect.right) / 2, (control.m_rect.top + control.m_rect.bottom) / 2};
}

bool ControlSet::PressControl(ImageButton& control)
{
    const bool inSet =
        std::any_of(m_owned.begin(), m_owned.end(), [&](const auto& owned) { return owned.get() == &control; });
    if (!inSet) return false;
    const Point at = PressPoint(control);
    // Not offered on to the controls after it at that point: a button of the menu that is
    // open may stand there, and a key presses one control only.
    if (!control.OnMouseDown(at.x, at.y)) return true;
    if (control.TakeHold()) {
        control.AfterHold([this, at] { CloseMenus(at.x, at.y); });
    } else {
        CloseMenus(at.x, at.y);
    }
    return true;
}

void ControlSet::CloseMenus(std::int32_t x, std::int32_t y)
{
    for (MenuButton* menu : {m_gameMenuButton, m_levelMenuButton, m_highScoreMenuButton, m_helpMenuButton}) {
        if (menu != nullptr && menu->m_pressed) menu->OnMouseDown(x, y);
    }
}
