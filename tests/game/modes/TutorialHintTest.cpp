/*
 * Raises the static TutorialHelper events by hand and checks how two kinds of hint sprite answer
 * them. Each test builds bare objects in memory, then reads back the sprite's colour or the active
 * flag of its object. Enabled ball hints repaint on a colour change whether or not a tutorial
 * runs. Obstacle hints respond only between a launch and a completion, so the order in which a
 * test raises the events is part of what it checks.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "modes/classic/TutorialBall.h"
#include "modes/classic/TutorialObstacle.h"
#include "obstacles/ColorObstacle.h"
#include "play/TutorialHelper.h"
#include "support/EngineTest.h"

namespace {

using Preset = ColorModel::Preset;

class TutorialHintTest : public testsupport::EngineTest {
protected:
    // An obstacle part of a colour with its hint sprite on a child, shown as the scene gives it.
    TutorialObstacle* makePartHint(Preset color, bool shown) {
        auto* part = engine::GameObject::create("part");
        part->addComponent<ColorObstacle>()->colorType = color;
        auto* hintObject = engine::GameObject::create("hint", part->transform());
        auto* hint = part->addComponent<TutorialObstacle>();
        hint->_obstacle = part->getComponent<ColorObstacle>();
        // The component sits on the part and the sprite on the child, so hiding the hint leaves
        // the component's own object active.
        hint->_sprite = hintObject->addComponent<engine::SpriteRenderer>();
        hintObject->setActive(shown);
        return hint;
    }
    static bool shown(TutorialObstacle* hint) { return hint->_sprite->gameObject()->activeSelf(); }

    TutorialBall* makeBallHint() {
        auto* go = engine::GameObject::create("ball hint");
        auto* hint = go->addComponent<TutorialBall>();
        hint->_sprite = go->addComponent<engine::SpriteRenderer>();
        // White marks a sprite that was not painted: the disabled-hint test reads it back to prove
        // that no repaint took place.
        hint->_sprite->color = engine::Color::white();
        return hint;
    }
};

TEST_F(TutorialHintTest, BallHintsFollowEveryColourChangeOutsideTutorialsToo) {
    ASSERT_FALSE(TutorialHelper::tutorialRunning);
    auto* a = makeBallHint();
    auto* b = makeBallHint();
    TutorialHelper::OnColorChange.raise(Preset::Pink);
    EXPECT_EQ(a->_sprite->color, ColorModel::getColor(Preset::Pink, false));
    EXPECT_EQ(b->_sprite->color, ColorModel::getColor(Preset::Pink, false));
}

TEST_F(TutorialHintTest, ADisabledBallHintWaitsForTheNextChangeAfterEnabling) {
    auto* hint = makeBallHint();
    hint->setEnabled(false);
    TutorialHelper::OnColorChange.raise(Preset::Gold);
    EXPECT_EQ(hint->_sprite->color, engine::Color::white());
    hint->setEnabled(true);
    EXPECT_EQ(hint->_sprite->color, engine::Color::white()) << "no repaint on enabling";
    TutorialHelper::OnColorChange.raise(Preset::Blue);
    EXPECT_EQ(hint->_sprite->color, ColorModel::getColor(Preset::Blue, false));
}

TEST_F(TutorialHintTest, ABallHintWithoutASpriteIgnoresChanges) {
    auto* hint = engine::GameObject::create("bare")->addComponent<TutorialBall>();
    // Getting past this call is half the check, since the handler must cope with a null sprite.
    TutorialHelper::OnColorChange.raise(Preset::Gold);
    EXPECT_EQ(hint->_sprite.get(), nullptr);
}

TEST_F(TutorialHintTest, DuringATutorialOnlyPartsOfTheBallsColourShowHints) {
    // Each hint starts in the opposite state to the one expected, so a handler that did nothing
    // would fail on all four.
    auto* pink = makePartHint(Preset::Pink, false);
    auto* blue = makePartHint(Preset::Blue, true);
    auto* kill = makePartHint(Preset::Kill, true);
    auto* grey = makePartHint(Preset::Grey, true);
    TutorialHelper::OnTutorialLaunch.raise();
    TutorialHelper::OnColorChange.raise(Preset::Pink);
    EXPECT_TRUE(shown(pink));
    EXPECT_EQ(pink->_sprite->color, ColorModel::getColor(Preset::Pink, false));
    EXPECT_FALSE(shown(blue));
    EXPECT_FALSE(shown(kill));
    EXPECT_FALSE(shown(grey));

    TutorialHelper::OnTutorialComplete.raise();
    EXPECT_FALSE(shown(pink)) << "the end of the tutorial hides every hint";
    // Blue is raised because it is that hint's own colour: were the tutorial still running, this
    // would show it.
    TutorialHelper::OnColorChange.raise(Preset::Blue);
    EXPECT_FALSE(shown(blue)) << "no tutorial, no hints";
}

TEST_F(TutorialHintTest, WithoutATutorialObstacleHintsKeepTheSceneState) {
    auto* shownHint = makePartHint(Preset::Gold, true);
    auto* hiddenHint = makePartHint(Preset::Pink, false);
    TutorialHelper::OnColorChange.raise(Preset::Pink);
    EXPECT_TRUE(shown(shownHint));
    EXPECT_FALSE(shown(hiddenHint));
    // The helper sets no colour on part hints, so white is the renderer's default and shows that
    // the sprite was not painted either.
    EXPECT_EQ(shownHint->_sprite->color, engine::Color::white());
}

} // namespace
