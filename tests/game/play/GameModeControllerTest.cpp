/*
 * Exercises the base rules of GameModeController outside a level: continues, safe points, ball
 * tracking, start colour, input style and channels. makeMode() adds the component to a
 * switched-off object, lets the test fill in fields and then switches it on, which runs the set-up
 * that reads them. The tests then call the rule methods directly and check return values, the
 * controller's fields or the objects it acts on. The active mode, top score and random seed are
 * shared state, so they are set before the calls that depend on them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "obstacles/ObstacleChannelSwitch.h"
#include "play/ColorBall.h"
#include "play/DragDropInputController.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "play/TapInputController.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;

// The base rules of a mode controller on its own object, with real balls from the ball template.
class GameModeControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the random start colours the same in each run.
        RandomModel::SetSeed(99);
        AppModel::ActiveMode(Mode::ClassicChallenge);
        mode = makeMode([](GameModeController&) {});
    }

    // Set-up runs when the object is first switched on, after the template's values are in place.
    template <class Tune> GameModeController* makeMode(Tune tune) {
        engine::GameObject* go = engine::GameObject::create("mode");
        go->setActive(false);
        auto* m = go->addComponent<GameModeController>();
        tune(*m);
        go->setActive(true);
        return m;
    }

    ColorBall* ballFromTemplate() {
        engine::GameObject* go = engine::Templates::instantiate("ball");
        return go->getComponent<ColorBall>();
    }

    GameModeController* mode = nullptr;
    GameSessionPrismhop session;
};

TEST_F(GameModeControllerTest, AnOverrideOfZeroOrMoreReplacesTheBuiltInValue) {
    auto* kept = makeMode([](GameModeController& m) {
        // -1 means no override; zero is a real value, so the second controller below ends up with
        // 0 tries in endless mode.
        m.endlessContinueMinScoreOverride = -1.0f;
        m.continueTriesChallengeOverride = -1;
    });
    EXPECT_EQ(kept->endlessContinueMinScore, 5.0f);
    EXPECT_EQ(kept->continueTriesChallenge, 5);

    auto* replaced = makeMode([](GameModeController& m) {
        m.endlessContinueMinScoreOverride = 0.0f;
        m.endlessContinueScoreTargetOverride = 20.0f;
        m.levelContinueMinScoreOverride = 1.0f;
        m.levelContinueScoreTargetOverride = 10.0f;
        m.continueTriesEndlessOverride = 0;
        m.continueTriesChallengeOverride = 2;
    });
    EXPECT_EQ(replaced->endlessContinueMinScore, 0.0f);
    EXPECT_EQ(replaced->endlessContinueScoreTarget, 20.0f);
    EXPECT_EQ(replaced->levelContinueMinScore, 1.0f);
    EXPECT_EQ(replaced->levelContinueScoreTarget, 10.0f);
    EXPECT_EQ(replaced->continueTriesEndless, 0);
    EXPECT_EQ(replaced->continueTriesChallenge, 2);
    EXPECT_EQ(GameModeController::activeGameMode.get(), replaced) << "the mode set up last";
}

TEST_F(GameModeControllerTest, AnEndlessRunContinuesFromFiveAndHalfTheBest) {
    AppModel::ActiveMode(Mode::ClassicEndless);
    struct Case {
        float score, best;
        bool offered;
    };
    // Both conditions must hold: a score of at least 5 and at least half the best. 5 of 10 is
    // exactly half and passes, 5 of 12 falls short of 6, and 4 fails the minimum although the best
    // is 0.
    for (const Case& c :
         {Case{5, 10, true}, Case{5, 8, true}, Case{5, 12, false}, Case{4, 0, false}, Case{20, 40, true}}) {
        ProgressModel::Instance().setTopScore(Mode::ClassicEndless, static_cast<float>(c.best));
        session.score = c.score;
        EXPECT_EQ(mode->shouldContinue(&session, nullptr), c.offered) << c.score << " of best " << c.best;
    }
    EXPECT_EQ(mode->getContinueLimit(), 1);
}

TEST_F(GameModeControllerTest, ALevelRunContinuesOnlyAfterTakingSomething) {
    // Far above the score needed, so the refusal can only come from having taken nothing.
    session.score = 100.0f;
    EXPECT_FALSE(mode->shouldContinue(&session, nullptr)) << "nothing taken yet";
    auto* taken = engine::GameObject::create("star")->addComponent<Collectible>();
    taken->type = Collectible::Type::Star;
    mode->itemCollected(taken, nullptr, nullptr);
    EXPECT_EQ(mode->lastCollectedItem.get(), taken);
    // Once something is taken a score of 3 is enough, while 2 is not.
    session.score = 3.0f;
    EXPECT_TRUE(mode->shouldContinue(&session, nullptr));
    session.score = 2.0f;
    EXPECT_FALSE(mode->shouldContinue(&session, nullptr));
    EXPECT_EQ(mode->getContinueLimit(), 5);
}

TEST_F(GameModeControllerTest, ASwitcherTakenBecomesTheSafePointAndColour) {
    ColorBall* ball = ballFromTemplate();
    mode->activeBall = ball;
    ball->setColor(ColorModel::Preset::Pink);
    auto* switcher = engine::GameObject::create("switcher")->addComponent<Collectible>();
    switcher->transform()->setPosition({0.0f, 7.0f, 0.0f});
    mode->itemCollected(switcher, ball, nullptr);
    // The colour is the ball's own at the moment of collecting, while the position is the
    // switcher's.
    EXPECT_EQ(mode->lastSafeColor, ColorModel::Preset::Pink);
    EXPECT_EQ(mode->lastSafePos.y, 7.0f);
    // The first position is the old one and the second the new; only the height differs here, and
    // going from 7 to 7.5 counts as further while going to 6 does not.
    EXPECT_FALSE(mode->isNewPositionFurther({0, 7, 0}, {0, 6, 0}));
    EXPECT_TRUE(mode->isNewPositionFurther({0, 7, 0}, {0, 7.5f, 0}));
}

TEST_F(GameModeControllerTest, LosingTheLastBallEndsTheRunAndLosingOneOfTwoDoesNot) {
    ColorBall* first = ballFromTemplate();
    ColorBall* second = ballFromTemplate();
    mode->activeBall = first;
    mode->activeBalls = {first, second};
    // The return value says whether the run is over: false while another ball is tracked, true
    // when the last one goes.
    EXPECT_FALSE(mode->unTrackBall(first));
    EXPECT_EQ(mode->getActiveBall(), second) << "the other ball takes over";
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(mode->unTrackBall(second));
    EXPECT_TRUE(mode->activeBalls.empty());

    // Both are tracked again by hand; resetBalls() then keeps the active ball, here the second in
    // the list, and drops the other.
    mode->activeBalls = {first, second};
    mode->activeBall = second;
    mode->resetBalls();
    ASSERT_EQ(mode->activeBalls.size(), 1u);
    EXPECT_EQ(mode->activeBalls[0].get(), second);
}

TEST_F(GameModeControllerTest, TheStartColourResolvesRandomPresetsOnly) {
    using P = ColorModel::Preset;
    struct Case {
        P preset;
        int allowedMask;
    };
    const int blue = ColorModel::getColorMask(P::Blue), gold = ColorModel::getColorMask(P::Gold);
    const int pink = ColorModel::getColorMask(P::Pink), purple = ColorModel::getColorMask(P::Purple);
    // Random and None may give any of the four colours, a two-colour preset only one of its own
    // pair, and Gold, already a single colour, has to stay Gold.
    for (const Case& c : {Case{P::Random, blue | gold | pink | purple},
                          Case{P::None, blue | gold | pink | purple}, Case{P::RandomBlueGold, blue | gold},
                          Case{P::RandomPinkPurple, pink | purple}, Case{P::Gold, gold}}) {
        mode->startColor = c.preset;
        // Drawn repeatedly, as a single draw could land on an allowed colour by chance.
        for (int i = 0; i < 20; ++i) {
            const P got = mode->getStartColorNoLookAhead();
            EXPECT_FALSE(ColorModel::isMultiColor(got));
            EXPECT_NE(ColorModel::getColorMask(got) & c.allowedMask, 0) << static_cast<int>(c.preset);
        }
    }
    mode->startColor = P::Kill;
    EXPECT_EQ(mode->getStartColorNoLookAhead(), P::Kill) << "any other preset stays";
}

TEST_F(GameModeControllerTest, ActivationAddsTheInputComponentOfItsStyle) {
    mode->activate(nullptr, nullptr);
    EXPECT_NE(mode->getComponent<TapInputController>(), nullptr);
    EXPECT_EQ(mode->getComponent<DragDropInputController>(), nullptr);
    mode->changeInputStyle(GameModeController::InputControlStyle::Drag);
    // The frame lets the removal of the old input component take effect before it is looked for.
    frames(1);
    EXPECT_EQ(mode->getComponent<TapInputController>(), nullptr);
    EXPECT_NE(mode->getComponent<DragDropInputController>(), nullptr);
}

} // namespace

namespace {

TEST_F(GameModeControllerTest, ChannelEventsShowTheSwitchesOfTheNewChannel) {
    auto makeSwitch = [](int channel) {
        auto* s = engine::GameObject::create("switch")->addComponent<ObstacleChannelSwitch>();
        s->activeChannels = {channel};
        return s->gameObject();
    };
    auto* zero = makeSwitch(0);
    auto* one = makeSwitch(1);
    frames(1);
    // With two channels the numbers run 0, 1 and back to 0, which is the wrap checked below.
    mode->numActiveChannels = 2;
    mode->reset();
    EXPECT_TRUE(zero->activeSelf());
    EXPECT_FALSE(one->activeSelf());
    // Switch one is inactive at this point and must still be reached by the change, or a hidden
    // switch could not come back.
    mode->channelNext();
    EXPECT_FALSE(zero->activeSelf());
    EXPECT_TRUE(one->activeSelf());
    mode->channelNext();
    EXPECT_TRUE(zero->activeSelf()) << "the channel wraps";
    mode->channelSet(1);
    EXPECT_TRUE(one->activeSelf());
}

} // namespace
