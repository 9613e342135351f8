/*
 * Raises the static colour-change event by hand and checks that enabled ball hints paint their
 * sprite in the colour the model gives for that preset, with no tutorial running.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "play/TutorialBall.h"
#include "play/TutorialHelper.h"
#include "support/EngineTest.h"

namespace {

using Preset = ColorModel::Preset;

class TutorialHintTest : public testsupport::EngineTest {
protected:
    TutorialBall* makeBallHint() {
        auto* go = engine::GameObject::create("ball hint");
        auto* hint = go->addComponent<TutorialBall>();
        hint->_sprite = go->addComponent<engine::SpriteRenderer>();
        // Starting from white lets a test tell an untouched sprite from a painted one.
        hint->_sprite->color = engine::Color::white();
        return hint;
    }
};

TEST_F(TutorialHintTest, BallHintsFollowEveryColourChangeOutsideTutorialsToo) {
    ASSERT_FALSE(TutorialHelper::tutorialRunning);
    auto* a = makeBallHint();
    // A second hint shows that one event reaches more than one listener.
    auto* b = makeBallHint();
    TutorialHelper::OnColorChange.raise(Preset::Pink);
    EXPECT_EQ(a->_sprite->color, ColorModel::getColor(Preset::Pink, false));
    EXPECT_EQ(b->_sprite->color, ColorModel::getColor(Preset::Pink, false));
}

TEST_F(TutorialHintTest, ADisabledBallHintWaitsForTheNextChangeAfterEnabling) {
    auto* hint = makeBallHint();
    hint->setEnabled(false);
    // A change raised while the hint is disabled is lost, not stored: gold never appears, and blue
    // is the first colour painted.
    TutorialHelper::OnColorChange.raise(Preset::Gold);
    EXPECT_EQ(hint->_sprite->color, engine::Color::white());
    hint->setEnabled(true);
    EXPECT_EQ(hint->_sprite->color, engine::Color::white()) << "no repaint on enabling";
    TutorialHelper::OnColorChange.raise(Preset::Blue);
    EXPECT_EQ(hint->_sprite->color, ColorModel::getColor(Preset::Blue, false));
}

TEST_F(TutorialHintTest, ABallHintWithoutASpriteIgnoresChanges) {
    // The sprite reference stays empty, and the handler must get through the event without it.
    auto* hint = engine::GameObject::create("bare")->addComponent<TutorialBall>();
    TutorialHelper::OnColorChange.raise(Preset::Gold);
    EXPECT_EQ(hint->_sprite.get(), nullptr);
}

} // namespace
