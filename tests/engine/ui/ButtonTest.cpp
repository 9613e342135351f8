/*
 * Drives a button with simulated mouse and touch input and checks its selection state, the tint on
 * its image and the clicks it reports. The fixture puts a 300 x 120 button in the middle of a
 * canvas and counts clicks through a listener. Pointer events change the state at once, while the
 * tint follows over later frames, so a test that wants the final colour has to run frames first.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

using State = Selectable::SelectionState;

class ButtonTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = makeCanvas();
        face = makeImage("Button", canvas->transform(), {}, {300, 120});
        button = face->gameObject()->addComponent<Button>();
        button->colors.normalColor = Color(1, 1, 1);
        button->colors.highlightedColor = Color(0.9f, 0.9f, 1);
        button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f);
        button->colors.disabledColor = Color(0.3f, 0.3f, 0.3f, 0.5f);
        button->onClick.addListener([this] { ++clicks; });
    }
    Color settledTint() {
        frames(10); // well past the 0.1 s fade
        return face->tint();
    }
    Canvas* canvas = nullptr;
    Image* face = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    static constexpr Vec2 kOn{540, 960};
    static constexpr Vec2 kOff{100, 100};
};

TEST_F(ButtonTest, TintFollowsTheMouseThroughEveryState) {
    const int mouse = EventSystem::kMousePointer;
    struct Step {
        const char* name;
        std::function<void()> act;
        State state;
        Color tint;
    };
    // The steps build on each other and must stay in this order. The pointer is still over the
    // button when it is disabled, so enabling it again gives Highlighted without a new move.
    const Step steps[] = {
        {"idle", [] {}, State::Normal, Color(1, 1, 1)},
        {"hovered", [&] { events().pointerMove(mouse, kOn); }, State::Highlighted, Color(0.9f, 0.9f, 1)},
        {"pressed", [&] { events().pointerDown(mouse, kOn); }, State::Pressed, Color(0.5f, 0.5f, 0.5f)},
        {"dragged off while held", [&] { events().pointerMove(mouse, kOff); }, State::Normal, Color(1, 1, 1)},
        {"back on while held", [&] { events().pointerMove(mouse, kOn); }, State::Pressed,
         Color(0.5f, 0.5f, 0.5f)},
        {"released on it", [&] { events().pointerUp(mouse, kOn); }, State::Highlighted, Color(0.9f, 0.9f, 1)},
        {"made not interactable", [&] { button->setInteractable(false); }, State::Disabled,
         Color(0.3f, 0.3f, 0.3f, 0.5f)},
        {"interactable again", [&] { button->setInteractable(true); }, State::Highlighted,
         Color(0.9f, 0.9f, 1)},
        {"left", [&] { events().pointerMove(mouse, kOff); }, State::Normal, Color(1, 1, 1)},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(button->currentSelectionState(), s.state) << s.name;
        EXPECT_EQ(settledTint(), s.tint) << s.name;
    }
    // The press that left the button and came back before the release still counts as one click.
    EXPECT_EQ(clicks, 1);
    // The tint lies over the image's own colour, which stays as designed.
    EXPECT_EQ(face->color, Color::white());
}

TEST_F(ButtonTest, ATouchPressesWhileDownAndLeavesWhenLifted) {
    events().pointerDown(0, kOn);
    EXPECT_EQ(button->currentSelectionState(), State::Pressed);
    EXPECT_TRUE(button->isPressed());
    events().pointerUp(0, kOn);
    // The finger lifts on the button, yet the state is Normal, where a mouse released there leaves
    // it Highlighted.
    EXPECT_EQ(button->currentSelectionState(), State::Normal);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheTintFadesOverTheFadeDuration) {
    button->colors.fadeDuration = 0.1f;
    events().pointerDown(0, kOn);
    frames(3); // 0.05 s: halfway from white to the pressed grey
    EXPECT_NEAR(face->tint().r, 0.75f, 0.02f);
    // Nine frames make 0.15 s, past the end of the 0.1 s fade, so the tolerance can be tight.
    frames(6);
    EXPECT_NEAR(face->tint().r, 0.5f, 1e-4f);
}

TEST_F(ButtonTest, AGroupThatIsNotInteractableDisablesItsButtons) {
    // The group sits on the canvas, an ancestor of the button, and blocks both a tap and a direct
    // press() without touching the button's own flag.
    auto* group = canvas->gameObject()->addComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->isInteractable());
    EXPECT_EQ(settledTint(), Color(0.3f, 0.3f, 0.3f, 0.5f));
    tap(kOn);
    button->press();
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    EXPECT_EQ(settledTint(), Color(1, 1, 1));
    tap(kOn);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersCanBeRemoved) {
    int other = 0;
    // The fixture's counter stays registered beside this one: the first tap reaches both and the
    // second just the counter, giving 1 and 2.
    int id = button->onClick.addListener([&] { ++other; });
    tap(kOn);
    button->onClick.removeListener(id);
    tap(kOn);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(clicks, 2);
    // This drops the fixture's counter too, so the third tap leaves clicks at 2.
    button->onClick.removeAllListeners();
    tap(kOn);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, NoTransitionLeavesTheGraphicAlone) {
    button->transition = Selectable::Transition::None;
    events().pointerDown(0, kOn);
    EXPECT_EQ(settledTint(), Color::white());
    EXPECT_EQ(button->currentSelectionState(), State::Pressed);
}

} // namespace
