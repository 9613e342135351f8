/*
 * Runs the rules that launch and mini-golf share, once for each mode, with the AimedMode parameter
 * supplying the few expected differences. Each test first calls loadAimed(), which loads a level
 * and sets `aimed`, then drives the controller directly through taps, item spawning, the bonus
 * phase or a continue. The outcome is read back from the ball, the stars and the controller's
 * current target.
 */
#include "game/modes/AimedModeFixture.h"

#include <algorithm>

#include "engine/core/Templates.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"

namespace runtest {
namespace {

class AimedModesTest : public AimedModeTest, public ::testing::WithParamInterface<AimedMode> {
protected:
    // Searches the first stretch only, so a level must be loaded first. Returns null when that
    // stretch has no star.
    Collectible* firstStar() {
        for (Collectible* c : stretches().front()->gameObject()->getComponentsInChildren<Collectible>())
            if (c->type == Collectible::Type::Star)
                return c;
        return nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, AimedModesTest, ::testing::Values(kLaunchMode, kMiniGolfMode),
                         [](const ::testing::TestParamInfo<AimedMode>& info) { return info.param.name; });

TEST_P(AimedModesTest, TheBonusPhaseDoublesStarsForFiveSecondsOfPlayerTimeAndPausingHoldsIt) {
    loadAimed(GetParam());
    Collectible* star = firstStar();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(aimed->getCollectibleCount(star), 1);
    aimed->bonusModeStart();
    EXPECT_TRUE(aimed->bonusModeOn);
    EXPECT_EQ(aimed->getCollectibleCount(star), 2);
    EXPECT_TRUE(star->itemOverride) << "stars take the bonus look";
    // 4.8 and 0.4 seconds of running time add up to 5.2, just past the limit of five. If the two
    // paused seconds counted, the phase would be over at 6.8, before the check that follows the
    // pause.
    seconds(4.8f);
    EXPECT_TRUE(aimed->bonusModeOn);
    TimeModel::Instance().pause(TimeModel::Channel::Player);
    seconds(2.0f);
    EXPECT_TRUE(aimed->bonusModeOn) << "paused time does not count";
    TimeModel::Instance().unpause(TimeModel::Channel::Player);
    seconds(0.4f);
    EXPECT_FALSE(aimed->bonusModeOn);
    EXPECT_EQ(aimed->getCollectibleCount(star), 1);
    EXPECT_FALSE(star->itemOverride);
}

TEST_P(AimedModesTest, TriggerStarsAppearFromTheSixthLevelOnAtAboutFiveInAHundred) {
    // Levels count from zero, so 4 is the fifth level and 5 the sixth, one on each side of the
    // limit.
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        loadAimed(GetParam(), level);
        engine::GameObject* probe = engine::Templates::instantiate("launch/star");
        auto* star = probe->getComponent<Collectible>();
        int triggers = 0;
        for (int i = 0; i < 2000; ++i) {
            // The same star is rolled every time, so what the last roll left on it is cleared
            // first; otherwise one trigger could be counted again in later rounds.
            star->overrideType = false;
            star->clearOverrideItem();
            aimed->itemSpawning(nullptr, star);
            triggers += aimed->isBonusStar(star) ? 1 : 0;
        }
        if (level < 5)
            EXPECT_EQ(triggers, 0);
        else
            EXPECT_NEAR(triggers / 2000.0f, 5.0f / 101.0f, 0.02f);
    }
}

TEST_P(AimedModesTest, ATapWithTheTutorialUpOrDuringTheShotIsRefusedAsTheModeSays) {
    loadAimed(GetParam());
    // loadAimed() has already put launch's tutorial away, so it is forced up again here.
    aimed->forceTutorial = true;
    aimed->viewTutorial();
    ASSERT_TRUE(aimed->tutorialParent);
    const Vec3 rest = ball()->getPosition();
    ball()->invincibleTimer = 10.0f;
    if (!GetParam().tutorialTapShoots) {
        EXPECT_FALSE(aimed->tapStart(Vec2{})) << "the tap only puts the tutorial away";
        frames(30);
        EXPECT_EQ(ball()->getPosition(), rest);
    }
    ASSERT_TRUE(aimed->tapStart(Vec2{}));
    frames(3);
    EXPECT_EQ(ball()->state, GetParam().shot);
    // A refused tap must also leave the target alone, or the shot under way would be steered to
    // another node.
    LevelItem* target = aimed->lastTarget.get();
    EXPECT_FALSE(aimed->tapStart(Vec2{}));
    EXPECT_EQ(aimed->lastTarget.get(), target);
}

TEST_P(AimedModesTest, AContinueSeatsTheBallLiveOnTheNodeItWasShotFromAndTheNextTapAimsAtTheSameTarget) {
    loadAimed(GetParam());
    const auto items = stretches();
    continueOnTheSecondStretch();
    if (GetParam().hiddenUntilShown) {
        EXPECT_FALSE(ball()->gameObject()->activeSelf()) << "hidden until the continue shows it";
    }
    aimed->gameContinued(false);
    EXPECT_TRUE(ball()->gameObject()->activeSelf());
    EXPECT_TRUE(ball()->isActive) << "live at once, not held until a tap";
    // The first shot ended on this node and the second left from it, so the continue returns here
    // and not to the second stretch it was flying to.
    const Vec3 node = items[0]->targetNode->position();
    EXPECT_NEAR(ball()->getPosition().x, node.x, 0.05f);
    EXPECT_NEAR(ball()->getPosition().y, node.y, 0.05f);
    LevelItemLaunch* second = items[1];
    ASSERT_EQ(static_cast<bool>(second->collectSwitch), GetParam().secondStretchSwitches);
    if (second->collectSwitch) {
        const auto& offered = second->collectSwitch->colorTypes;
        EXPECT_NE(std::find(offered.begin(), offered.end(), ball()->colorType), offered.end());
        EXPECT_FALSE(second->collectSwitch->isAvailable()) << "the switcher's colour was given";
    }
    // This flag keeps the next tap from moving on: the shots aimed at items[0] and then items[1],
    // and the one after the continue must aim at items[1] again, not at the stretch after it.
    EXPECT_TRUE(aimed->skipTargetAdvance);
    ASSERT_TRUE(aimed->tapStart(Vec2{}));
    EXPECT_EQ(aimed->lastTarget.get(), second) << "the same target again";
    EXPECT_EQ(aimed->nextTargetPos, second->targetNode->position());
}

} // namespace
} // namespace runtest
