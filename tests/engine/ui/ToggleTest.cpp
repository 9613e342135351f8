/*
 * Taps toggles at their screen positions and checks their state, the tint of their check marks and
 * the notifications they send. Each toggle writes its name and new state to one shared journal, so
 * the tests can also check the order of changes across a group. Toggles at x -200, 0 and 200 lie
 * at 340, 540 and 740 on screen, so a tap at (540, 960) reaches the middle one.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

class ToggleTest : public uitest::UITest {
protected:
    Toggle* makeToggle(const std::string& name, Vec2 pos, ToggleGroup* group, bool on) {
        Image* box = makeImage(name, canvas->transform(), pos, {80, 80});
        Image* check = makeImage(name + "Check", box->transform(), {}, {60, 60});
        auto* t = box->gameObject()->addComponent<Toggle>();
        t->graphic = check;
        // With no transition the tint changes at once, so a test can read it right after a tap
        // without running frames.
        t->toggleTransition = Toggle::ToggleTransition::None;
        t->setIsOnWithoutNotify(on);
        t->setGroup(group);
        // Added last, so that setting the first state and joining the group leave nothing in the
        // journal.
        t->onValueChanged.addListener(
            [this, name](bool v) { journal.push_back(name + (v ? ":on" : ":off")); });
        return t;
    }
    void SetUp() override {
        UITest::SetUp();
        canvas = makeCanvas();
    }
    Canvas* canvas = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ToggleTest, ATapFlipsItAndShowsOrHidesTheCheck) {
    Toggle* sound = makeToggle("Sound", {}, nullptr, true);
    auto* check = static_cast<Graphic*>(sound->graphic.get());
    tap({540, 960});
    EXPECT_FALSE(sound->isOn);
    EXPECT_EQ(check->tint().a, 0.0f);
    tap({540, 960});
    EXPECT_TRUE(sound->isOn);
    EXPECT_EQ(check->tint().a, 1.0f);
    sound->setIsOnWithoutNotify(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sound:off", "Sound:on"}));
}

TEST_F(ToggleTest, AGroupKeepsOneOn) {
    GameObject* g = GameObject::create("Tabs", canvas->transform());
    auto* group = g->addComponent<ToggleGroup>();
    Toggle* a = makeToggle("A", {-200, 0}, group, true);
    Toggle* b = makeToggle("B", {0, 0}, group, false);
    Toggle* c = makeToggle("C", {200, 0}, group, false);

    tap({540, 960});
    // The toggle that was on reports off before the tapped one reports on.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:off", "B:on"}));
    EXPECT_FALSE(a->isOn);
    EXPECT_TRUE(b->isOn);
    // The one that is on cannot be switched off by a tap when the group must keep one.
    journal.clear();
    tap({540, 960});
    EXPECT_TRUE(b->isOn);
    // A refused tap must also be silent.
    EXPECT_TRUE(journal.empty());
    // When it may, all can be off.
    group->allowSwitchOff = true;
    tap({540, 960});
    EXPECT_FALSE(group->anyTogglesOn());
    EXPECT_FALSE(c->isOn);
}

TEST_F(ToggleTest, AGroupThatMustHaveOneOnStartsWithTheFirst) {
    GameObject* g = GameObject::create("Tabs", canvas->transform());
    auto* group = g->addComponent<ToggleGroup>();
    Toggle* a = makeToggle("A", {-200, 0}, group, false);
    Toggle* b = makeToggle("B", {0, 0}, group, false);
    // The group makes its choice while a frame runs, not when toggles join it.
    frames(1);
    EXPECT_TRUE(a->isOn);
    EXPECT_FALSE(b->isOn);
}

} // namespace
