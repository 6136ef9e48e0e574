// The image button and the walks of a control set over it: hit edges, every visible control
// offered a press, releases that reach hidden pressed controls, the draw order, the click.
#include "controls/ImageButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FakeControlsHost.h"
#include "controls/ControlSet.h"
#include "gfx/PngFile.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "res/EmbeddedResources.h"
#include "res/SoundSlots.h"

namespace {

// Left, top, right, bottom. Both ends count as inside, so it covers 21 by 21 points; the presses
// at (15, 25) below rely on lying within it.
constexpr Rect kRect{10, 20, 30, 40};

// Pixels of `picture` that differ from the buffer where it would be drawn at (x0, y0).
std::size_t DifferentPixelsAt(const CGapiSurface& buffer, const CGapiSurface& picture, int x0, int y0)
{
    // Counts every difference, so a failure tells how far off the drawing is. There is no
    // clipping: the picture must fit inside the buffer at the given position.
    std::size_t differ = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (buffer.GetPixel(x0 + x, y0 + y) != picture.GetPixel(x, y)) ++differ;
        }
    }
    return differ;
}

// Each test adds its buttons in order; the first walk puts them into one control set.
class ImageButtonTest : public ::testing::Test {
protected:
    template <class T>
    T* Add(std::unique_ptr<T> control)
    {
        // Taken before the move. The object stays at its address while ownership passes to the
        // pending list and later to the set, so the returned pointer remains good for the whole
        // test. A button added after the set was built stays pending and takes no part in its
        // walks.
        T* added = control.get();
        m_pending.push_back(std::move(control));
        return added;
    }
    ImageButton* Button(Rect rect, bool visible = true, std::uint32_t normal = 246, std::uint32_t pressed = 247)
    {
        return Add(std::make_unique<ImageButton>(m_host, rect, normal, pressed, visible, false, kControlColorKey));
    }

    ControlSet& Set()
    {
        // The set receives its controls at construction, so building it waits for the first use,
        // which fixes the list. The host learns of it here too, so frames drawn for a press
        // include these controls.
        if (!m_set) {
            m_set.emplace(std::move(m_pending));
            m_host.controls = &*m_set;
        }
        return *m_set;
    }
    bool DispatchMouseDown(std::int32_t x, std::int32_t y) { return Set().DispatchMouseDown(x, y); }
    bool DispatchMouseUp(std::int32_t x, std::int32_t y) { return Set().DispatchMouseUp(x, y); }

    // The buttons refer to the host, so it is declared before both holders of buttons and
    // destroyed after them.
    platform::headless::ScopedHeadless m_headless;
    platform::ScopedResources m_resources{EmbeddedResources()};
    FakeControlsHost m_host;
    std::vector<std::unique_ptr<ImageButton>> m_pending;
    std::optional<ControlSet> m_set;
};

TEST_F(ImageButtonTest, HitIncludesEveryEdgeAndNothingBeyond)
{
    const auto button = Button(kRect);
    // The hits are the four corners and a point inside. The first four misses each lie one step
    // past a different edge, as (31, 40) does past the right edge at 30.
    const struct {
        Point at;
        bool hit;
    } cases[] = {
        {{10, 20}, true},  {{30, 40}, true},  {{30, 20}, true},  {{10, 40}, true},  {{20, 30}, true},
        {{31, 40}, false}, {{30, 41}, false}, {{9, 20}, false},  {{10, 19}, false}, {{-1, -1}, false},
    };
    for (const auto& c : cases) {
        // No release is sent between cases, so a flag left by an earlier hit would otherwise fail
        // the rows that expect a miss.
        button->m_pressed = false;
        EXPECT_EQ(DispatchMouseDown(c.at.x, c.at.y), c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(button->m_pressed, c.hit) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ImageButtonTest, EveryVisibleControlUnderThePressTakesIt)
{
    const auto first = Button({0, 0, 20, 20});
    const auto second = Button({10, 10, 30, 30});
    const auto hidden = Button({0, 0, 30, 30}, false);

    // All three rectangles contain this point, so visibility alone decides who is left out.
    EXPECT_TRUE(DispatchMouseDown(15, 15));
    EXPECT_TRUE(first->m_pressed);
    EXPECT_TRUE(second->m_pressed) << "the walk does not stop at the first taker";
    EXPECT_FALSE(hidden->m_pressed) << "hidden controls are not offered presses";
    EXPECT_EQ(m_host.slotSounds.size(), 2u) << "each taker clicks";

    EXPECT_TRUE(DispatchMouseUp(100, 100));
    EXPECT_FALSE(first->m_pressed);
    EXPECT_FALSE(second->m_pressed);

    // Only the second visible button reaches this far, since the first one ends at 20.
    EXPECT_TRUE(DispatchMouseDown(25, 25)) << "one taker is enough";
    EXPECT_FALSE(first->m_pressed);
    EXPECT_TRUE(second->m_pressed);
}

// A control that shows another one when pressed, as an opening menu shows its children.
class RevealingButton : public ImageButton {
public:
    // Takes a reference to the test's pointer, not its value, so the target can be chosen after
    // the button was added. That is needed for a target that is created later. The pointer must
    // outlive every press.
    RevealingButton(ControlsHost& host, Rect rect, ImageButton*& revealed)
        : ImageButton(host, rect, 246, 247, true, false, kControlColorKey), m_revealed(revealed)
    {
    }
    bool OnMouseDown(std::int32_t x, std::int32_t y) override
    {
        // Reveals first and tests the hit afterwards, so even a press that misses this button
        // shows the other one.
        if (m_revealed != nullptr) m_revealed->m_visible = true;
        return ImageButton::OnMouseDown(x, y);
    }

private:
    ImageButton*& m_revealed;
};

TEST_F(ImageButtonTest, VisibilityCountsWhenTheWalkReachesAControl)
{
    ImageButton* revealed = nullptr;
    // All three share one rectangle and are walked as added: hidden, revealing, hidden. The place
    // in that order is the only difference between the two targets.
    const auto earlier = Button(kRect, false);
    Add(std::make_unique<RevealingButton>(m_host, kRect, revealed));
    const auto later = Button(kRect, false);

    revealed = later;
    EXPECT_TRUE(DispatchMouseDown(15, 25));
    EXPECT_TRUE(later->m_pressed) << "shown before the walk reached it: offered the same press";
    DispatchMouseUp(15, 25);

    // Hidden again so that the second round can reveal only the earlier button.
    later->m_visible = false;
    revealed = earlier;
    DispatchMouseDown(15, 25);
    EXPECT_TRUE(earlier->m_visible);
    EXPECT_FALSE(earlier->m_pressed) << "already passed: not offered the press again";
}

TEST_F(ImageButtonTest, ReleaseEndsThePressedLookOfAControlHiddenMeanwhile)
{
    const auto button = Button(kRect);
    ASSERT_TRUE(DispatchMouseDown(15, 25));
    // Hidden directly, as a closing menu does to its children while the mouse button is still
    // down.
    button->m_visible = false;
    EXPECT_TRUE(DispatchMouseUp(200, 300)) << "the release position does not matter";
    EXPECT_FALSE(button->m_pressed);
}

TEST_F(ImageButtonTest, ReleaseWithoutPressRedrawsForEveryVisibleControlOnly)
{
    const auto a = Button(kRect);
    Button({50, 50, 60, 60});
    const auto hidden = Button(kRect, false);
    EXPECT_TRUE(DispatchMouseUp(0, 0));
    // Nothing was pressed, yet each of the two visible buttons draws a frame. The hidden one was
    // not pressed either, so the release passes it by.
    EXPECT_EQ(m_host.frames, 2) << "each visible control's release redraws; the hidden one is not called";
    EXPECT_FALSE(a->m_pressed);
    EXPECT_FALSE(hidden->m_pressed);
}

TEST_F(ImageButtonTest, TwoPressesWithoutReleaseEndWithTheOneRelease)
{
    const auto button = Button(kRect);
    EXPECT_TRUE(DispatchMouseDown(15, 25));
    // A button already held takes the press again. The state is a flag and not a count, so one
    // release ends both.
    EXPECT_TRUE(DispatchMouseDown(15, 25));
    EXPECT_TRUE(button->m_pressed);
    DispatchMouseUp(15, 25);
    EXPECT_FALSE(button->m_pressed);
}

TEST_F(ImageButtonTest, EmptySetTakesNothingAndDrawsNothing)
{
    EXPECT_FALSE(DispatchMouseDown(15, 25));
    EXPECT_FALSE(DispatchMouseUp(15, 25));
    // The drawing is called on its own because RenderFrame would repaint the background and wipe
    // this test colour.
    m_host.BackBuffer().FillRect(nullptr, 0x123456, 0, nullptr);
    Set().DrawControls();
    for (const Point p : {Point{0, 0}, Point{120, 160}, Point{239, 319}}) {
        EXPECT_EQ(m_host.BackBuffer().GetPixel(p.x, p.y), 0x123456u);
    }
}

// The controls of one set are no other set's: a set that is gone, or another one alive,
// takes no part in a walk.
TEST_F(ImageButtonTest, AWalkVisitsOnlyTheControlsOfItsOwnSet)
{
    const auto kept = Button({100, 100, 110, 110});
    {
        std::vector<std::unique_ptr<ImageButton>> controls;
        controls.push_back(std::make_unique<ImageButton>(m_host, kRect, 246, 247, true, false, kControlColorKey));
        // This set lives only inside the braces and is gone before the fixture builds its own.
        // Were its button still known to later walks, they would touch a destroyed object.
        ControlSet gone(std::move(controls));
        EXPECT_TRUE(gone.DispatchMouseDown(15, 25));
        EXPECT_FALSE(kept->m_pressed);
    }
    // An assertion, because the next line reads the first element and the list must not be empty.
    ASSERT_EQ(Set().Controls().size(), 1u);
    EXPECT_EQ(Set().Controls().front().get(), kept);
    // The destroyed button covered this point and the kept one does not, so a press taken here
    // would have come from the wrong set.
    EXPECT_FALSE(DispatchMouseDown(15, 25));
    Set().LoadControlImages();
    Set().DrawControls();

    std::vector<std::unique_ptr<ImageButton>> controls;
    controls.push_back(std::make_unique<ImageButton>(m_host, kRect, 246, 247, true, false, kControlColorKey));
    // Read before the vector is moved into the set, after which it can no longer be reached
    // through it.
    const ImageButton* other = controls.front().get();
    ControlSet alive(std::move(controls));
    EXPECT_TRUE(DispatchMouseDown(105, 105));
    EXPECT_TRUE(kept->m_pressed);
    EXPECT_FALSE(DispatchMouseDown(15, 25));
    EXPECT_FALSE(other->m_pressed) << "another set's control is not offered this set's press";
}

TEST_F(ImageButtonTest, EarlierControlIsDrawnOverALaterOneInItsCurrentLook)
{
    // Both buttons cover the same area and the first added must end up on top, so the set has to
    // draw from the last control back to the first.
    const auto top = Button({0, 0, 53, 24}, true, 246, 247);
    const auto below = Button({0, 0, 53, 24}, true, 248, 249);
    Set().LoadControlImages();
    // Without this, a failed load could pass unnoticed: an empty picture has no pixels and so
    // never differs from the buffer.
    ASSERT_FALSE(top->m_normalSurface.IsEmpty());
    ASSERT_NE(CountDifferentPixels(top->m_normalSurface, below->m_normalSurface, 0), 0u)
        << "the pictures must differ for the order to show";

    m_host.RenderFrame(false);
    EXPECT_EQ(DifferentPixelsAt(m_host.BackBuffer(), top->m_normalSurface, 0, 0), 0u);
    // The flag is set by hand, so the change of picture comes from drawing alone and not from a
    // press.
    top->m_pressed = true;
    m_host.RenderFrame(false);
    EXPECT_EQ(DifferentPixelsAt(m_host.BackBuffer(), top->m_pressedSurface, 0, 0), 0u);
}

TEST_F(ImageButtonTest, PressClicksFromTheSlotOnlyWhileTheSoundIsOn)
{
    Button(kRect);
    DispatchMouseDown(15, 25);
    EXPECT_EQ(m_host.slotSounds, std::vector<int>{kSoundClick});
    EXPECT_EQ(m_host.frames, 1);
    // The host starts with this value true, so false shows that the press itself asked for the
    // frame.
    EXPECT_FALSE(m_host.lastNoHighlights);
    DispatchMouseUp(15, 25);

    m_host.soundOn = false;
    DispatchMouseDown(15, 25);
    // Still the one click from before. The list is not cleared, so an unchanged size means the
    // second press was silent.
    EXPECT_EQ(m_host.slotSounds.size(), 1u);
    EXPECT_TRUE(m_headless->Sounds().empty()) << "the base press plays no resource directly";
}

}  // namespace
