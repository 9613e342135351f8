/*
 * Builds the views a player sees during and after a run, drives them with simulated frames and
 * checks what they show: the score display and its floating changes, explosion parameters, the
 * continue offer, the game summary and the mode title. The fixture fixes the random seed and the
 * game mode before each test. Some tests wire a view by hand from bare objects, others instantiate
 * the real template. Time passes only through frames(), at 60 frames to the second, so most timing
 * checks stop a few frames before a moment and again just after it. Waits are cumulative within a
 * test, so changing one frame count shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/VectorShape.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/Colors.h"
#include "framework/RandomModel.h"
#include "meta/ChallengeModel.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/ModeTierRewardView.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "play/ScoreAddSpriteView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "screens/BallExplodeEffect.h"
#include "screens/FX.h"
#include "screens/GameSummaryViewPrismhop.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

// Tests tell pictures apart by comparing sprite pointers, so callers give each picture its own
// radius: digits run from 0.10 to 0.19 and score numbers from 0.20 to 0.48, and no two describe
// the same circle.
std::shared_ptr<engine::Sprite> disc(float radius) {
    engine::VectorShape shape;
    shape.kind = engine::VectorShape::Kind::Circle;
    shape.radius = radius;
    return engine::Sprite::fromShape(shape);
}

class InRunViewsTest : public testsupport::EngineTest {
protected:
    // The seed makes random choices repeat from run to run. The mode matters to the title, which
    // shows a level here but not in endless play, and to the summary, whose finished levels are
    // recorded under this mode.
    void SetUp() override {
        EngineTest::SetUp();
        RandomModel::SetSeed(7);
        AppModel::ActiveMode(Mode::ClassicChallenge);
    }

    // A score display with three digit images, ten digit pictures, and both "+N" templates.
    GameTimerView* makeTimer() {
        GameObject* go = GameObject::create("hud");
        auto* view = go->addComponent<GameTimerView>();
        view->score = GameObject::create("text", go->transform())->addComponent<engine::Text>();
        view->scoreTextParent = view->score->gameObject();
        view->scoreSpriteParent = GameObject::create("digits", go->transform());
        for (int i = 0; i < 3; ++i)
            view->scoreSprites.push_back(GameObject::create("digit", view->scoreSpriteParent->transform())
                                             ->addComponent<engine::Image>());
        for (int d = 0; d < 10; ++d)
            view->digitSprites.push_back(disc(0.1f + 0.01f * static_cast<float>(d)));

        // Both effect templates are switched off after they are built. Copies are looked up by
        // name among active objects, so an active template would be counted as an effect of its
        // own.
        GameObject* textFx = GameObject::create("text fx");
        textFx->addComponent<engine::TextRenderer>();
        textFx->setActive(false);
        view->scoreAddPrefab = textFx;
        GameObject* spriteFx = GameObject::create("sprite fx");
        auto* add = spriteFx->addComponent<ScoreAddSpriteView>();
        add->valueSprite =
            GameObject::create("value", spriteFx->transform())->addComponent<engine::SpriteRenderer>();
        add->plusSprite =
            GameObject::create("plus", spriteFx->transform())->addComponent<engine::SpriteRenderer>();
        for (int i = 0; i < 15; ++i)
            numberSprites.push_back(disc(0.2f + 0.02f * static_cast<float>(i)));
        add->sprites = numberSprites;
        spriteFx->setActive(false);
        view->scoreAddSpritePrefab = spriteFx;
        frames(1);
        view->warmup();
        return view;
    }

    // Takes the template object itself, not its name, and matches by that name, so it relies on a
    // spawned copy keeping the template's name. The template stays out of the result because it is
    // inactive.
    std::vector<GameObject*> activeInstances(const GameObject* prefabName) {
        std::vector<GameObject*> out;
        for (auto* t : engine::findObjectsOfType<engine::Transform>())
            if (t->gameObject()->name() == prefabName->name() && t->gameObject()->activeInHierarchy())
                out.push_back(t->gameObject());
        return out;
    }

    // Filled by makeTimer and shared with the effect template, so a test can name the expected
    // picture by its index. makeTimer appends, so a second call in one test would leave two sets
    // here.
    std::vector<std::shared_ptr<engine::Sprite>> numberSprites;
};

TEST_F(InRunViewsTest, TheScoreShowsDigitPicturesUpTo999AndTextBeyond) {
    GameTimerView* view = makeTimer();
    struct Case {
        int score;
        std::vector<int> digits; // -1: image cleared
        std::string text;        // text form when not empty
    };
    // Digits fill the images from the left and the unused ones are cleared: 42 gives 4, 2 and an
    // empty third image. 999 is the last score that fits three images; 1000 switches to text with
    // a thousands separator.
    for (const Case& c : {Case{0, {0, -1, -1}, ""}, Case{7, {7, -1, -1}, ""}, Case{42, {4, 2, -1}, ""},
                          Case{999, {9, 9, 9}, ""}, Case{1000, {}, "1,000"}, Case{25000, {}, "25,000"}}) {
        SCOPED_TRACE(c.score);
        view->assignScore(static_cast<float>(c.score));
        if (!c.text.empty()) {
            EXPECT_TRUE(view->scoreTextParent->activeSelf());
            EXPECT_FALSE(view->scoreSpriteParent->activeSelf());
            EXPECT_EQ(view->score->text, c.text);
            // Text cases carry no digits, so going on to the loop below would index an empty
            // vector.
            continue;
        }
        EXPECT_FALSE(view->scoreTextParent->activeSelf());
        EXPECT_TRUE(view->scoreSpriteParent->activeSelf());
        for (int i = 0; i < 3; ++i) {
            const int d = c.digits[i];
            EXPECT_EQ(view->scoreSprites[i]->sprite, d < 0 ? nullptr : view->digitSprites[d])
                << "image " << i;
        }
    }
}

TEST_F(InRunViewsTest, ScoreChangesFloatAsPicturesOrAsText) {
    GameTimerView* view = makeTimer();
    struct Case {
        float delta;
        int spriteIndex; // -1: the text form
        std::string text;
    };
    // The index is a position in the picture list, not the value: 6 uses picture 14 and 25 uses
    // picture 5. Values without a picture, such as 7 and 300, fall back to text. Fractions are
    // rounded first, halves to the even number: 2.5 becomes 2 and shares picture 1 with it, while
    // 3.5 becomes 4 and uses picture 3.
    for (const Case& c :
         {Case{2, 1, ""}, Case{7, -1, "+7"}, Case{2.5f, 1, ""}, Case{3.5f, 3, ""}, Case{6, 14, ""},
          Case{25, 5, ""}, Case{200, 12, ""}, Case{300, -1, "+300"}, Case{0.4f, -2, ""}}) {
        SCOPED_TRACE(c.delta);
        frames(90); // every earlier effect has ended
        view->spawnScoreDeltaEffect(c.delta, {0, 0, 0});
        const auto sprites = activeInstances(view->scoreAddSpritePrefab.get());
        const auto texts = activeInstances(view->scoreAddPrefab.get());
        // Index -2 marks a change that must spawn neither form, as opposed to -1, which expects
        // text.
        if (c.spriteIndex == -2) {
            EXPECT_TRUE(sprites.empty() && texts.empty()) << "a change that rounds to 0 shows nothing";
        } else if (c.spriteIndex < 0) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_TRUE(sprites.empty());
            EXPECT_EQ(texts[0]->getComponent<engine::TextRenderer>()->text, c.text);
        } else {
            ASSERT_EQ(sprites.size(), 1u);
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(sprites[0]->getComponent<ScoreAddSpriteView>()->valueSprite->sprite,
                      numberSprites[c.spriteIndex]);
        }
    }
}

TEST_F(InRunViewsTest, EffectsEarnedTogetherStartAFixedSpacingApart) {
    GameTimerView* view = makeTimer();
    frames(30); // past the spacing of the level's first moment
    for (int i = 0; i < 3; ++i)
        view->spawnScoreDeltaEffect(7, {0, 0, 0});
    const auto texts = activeInstances(view->scoreAddPrefab.get());
    // All three effects exist as active objects from the moment they are spawned. A waiting one is
    // only transparent, which is why the checks below read alpha rather than count objects.
    ASSERT_EQ(texts.size(), 3u);
    // Relies on the search returning the copies in the order they were spawned, so index 0 is the
    // first to appear.
    auto alpha = [&](int i) { return texts[i]->getComponent<engine::TextRenderer>()->color.a; };
    frames(6); // 0.1 s: the first is fading in, the others wait
    EXPECT_GT(alpha(0), 0.0f);
    EXPECT_EQ(alpha(1), 0.0f);
    // Together the checks bracket the start times: the second effect starts between 0.1 and 0.2 s,
    // the third between 0.2 and 0.4 s.
    frames(6); // 0.2 s
    EXPECT_GT(alpha(1), 0.0f);
    EXPECT_EQ(alpha(2), 0.0f);
    frames(12); // 0.4 s
    EXPECT_GT(alpha(2), 0.0f);
}

TEST_F(InRunViewsTest, ACountUpTakesTheChangeOverItsRate) {
    GameTimerView* view = makeTimer();
    view->animateScoreCollect = true;
    struct Case {
        float delta;
        float seconds;
    };
    float score = 0;
    // The rate grows with the change: 10 points take 0.2 s (50 a second), 100 take 1 s, and 5000
    // take 2.5 s (2000 a second).
    for (const Case& c : {Case{10, 0.2f}, Case{100, 1.0f}, Case{5000, 2.5f}}) {
        SCOPED_TRACE(c.delta);
        // The score accumulates to 10, 110 and 5110, so the value setScore returns must be the
        // difference from the previous score, not the new total.
        score += c.delta;
        EXPECT_EQ(view->setScore(score, true), c.delta);
        EXPECT_TRUE(view->collecting);
        // Stops two frames before the expected end, then one frame after it. For 10 points that is
        // frame 10, still counting, and frame 13, finished.
        frames(static_cast<int>(c.seconds * 60.0f) - 2);
        EXPECT_TRUE(view->collecting);
        frames(3);
        EXPECT_FALSE(view->collecting);
        EXPECT_EQ(view->displayScore, score);
    }
    EXPECT_EQ(view->setScore(score, true), 0.0f) << "the same score starts nothing";
    EXPECT_FALSE(view->collecting);
    view->animateScoreCollect = false;
    view->setScore(score + 5, true);
    EXPECT_FALSE(view->collecting) << "without counting up every score is assigned at once";
    EXPECT_EQ(view->displayScore, score + 5);
}

TEST_F(InRunViewsTest, CustomExplosionsScaleTheirEntryByTheBurstSize) {
    CustomEffectParameters p;
    p.number = 9;
    p.force = 2;
    p.scale = 4;
    p.spin = 0.5f;
    p.spread = 0.3f;
    struct Case {
        bool large;
        int number;
        engine::Vec2 force, scale;
    };
    // Large bursts multiply force 2 by 7 and 14 and scale 4 by 0.1 and 0.25; small ones use 4 and
    // 8, and 0.05 and 0.15. The piece count is halved for a small burst with the fraction dropped,
    // 9 to 4. Spin and spread do not depend on the size: spin 0.5 becomes the range -0.5 to 0.5.
    for (const Case& c : {Case{true, 9, {14, 28}, {0.4f, 1.0f}}, Case{false, 4, {8, 16}, {0.2f, 0.6f}}}) {
        SCOPED_TRACE(c.large);
        const BallExplosionParameters b = FX::customExplosionParameters(p, nullptr, c.large);
        EXPECT_EQ(b.number, c.number);
        EXPECT_FLOAT_EQ(b.forceRange.x, c.force.x);
        EXPECT_FLOAT_EQ(b.forceRange.y, c.force.y);
        EXPECT_FLOAT_EQ(b.scaleRange.x, c.scale.x);
        EXPECT_FLOAT_EQ(b.scaleRange.y, c.scale.y);
        EXPECT_FLOAT_EQ(b.spinRange.x, -0.5f);
        EXPECT_FLOAT_EQ(b.spinRange.y, 0.5f);
        EXPECT_FLOAT_EQ(b.offsetRange.z, 0.3f);
    }
    p.number = 1;
    EXPECT_EQ(FX::customExplosionParameters(p, nullptr, false).number, 0) << "half of one is none";
}

TEST_F(InRunViewsTest, TheCountdownCancelsOnceWhenLeftAlone) {
    GameObject* go = GameObject::create("offer");
    auto* view = go->addComponent<GameContinueViewPrismhop>();
    view->countdownText = GameObject::create("count", go->transform())->addComponent<engine::Text>();
    view->countdownTime = 5;
    go->setActive(false);
    // Both counters run on through the two offers below, so the expected totals cover the whole
    // test.
    int cancels = 0, continues = 0;
    view->show([&] { ++continues; }, [&] { ++cancels; }, {}, 50);
    EXPECT_EQ(view->countdownText->text, "5");
    // The number shown is the time left rounded up: after 0.5 s the remaining 4.5 s still reads 5,
    // and after 4.1 s the remaining 0.9 s reads 1.
    frames(30);
    EXPECT_EQ(view->countdownText->text, "5");
    frames(216); // 4.1 s
    EXPECT_EQ(view->countdownText->text, "1");
    // Runs to 6.1 s, more than a second past the end, so a countdown that cancelled again on later
    // frames would raise the count above one.
    frames(120);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(go->activeSelf());

    // Choosing in the last frame closes the offer: the countdown does not cancel as well.
    view->show([&] { ++continues; }, [&] { ++cancels; }, {}, 50);
    // Five seconds are 300 frames, so this stops one frame short. The ten frames after the choice
    // carry the clock past the end, and the single cancel counted below is still the one from the
    // first offer.
    frames(299);
    view->continueGame();
    frames(10);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(cancels, 1);
}

// What a graphic puts on the screen over `ground`: its colour, its tint and its groups' alpha.
engine::Color shownOver(const engine::Graphic* g, engine::Color ground) {
    // Ordinary alpha blending: half-transparent white over black comes out as mid grey. The
    // ground's own alpha is ignored, so the ground must already be a finished, opaque colour.
    // Layers are therefore worked out from the back: backdrop over black, then the pill, then the
    // marks on it.
    const engine::Color c = g->drawColor(engine::CanvasGroup::stateAt(g->transform()).alpha);
    return engine::Color(c.r * c.a + ground.r * (1 - c.a), c.g * c.a + ground.g * (1 - c.a),
                         c.b * c.a + ground.b * (1 - c.a));
}

// The pay-stars price reads whether or not the player can pay: it dims with its button, never fades
// into the dark behind the offer; once the player can pay it shows as designed again.
TEST_F(InRunViewsTest, TheInstantContinuePriceReadsWhenThePlayerCannotPayIt) {
    GameObject* go = engine::Templates::instantiate("hud/continue-offer");
    ASSERT_TRUE(go);
    auto* view = go->getComponent<GameContinueViewPrismhop>();
    ASSERT_TRUE(view && view->instantButton && view->instantCostText);
    const engine::Graphic* pill = view->instantButton->gameObject()->getComponent<engine::Image>();
    ASSERT_TRUE(pill);
    const engine::Image* backdrop = nullptr;
    for (engine::Image* image : go->getComponentsInChildren<engine::Image>(true))
        if (image->gameObject()->name() == "Backdrop")
            backdrop = image;
    ASSERT_TRUE(backdrop);
    const auto marks = view->instantButton->gameObject()->getComponentsInChildren<engine::Graphic>(true);
    ASSERT_EQ(marks.size(), 3u) << "the pill, its price and its star";
    // Read before the first show, because an offer the player cannot pay dims this colour.
    const engine::Color designed = view->instantCostText->color;

    // The order matters: the affordable case follows a dimmed one, so it proves that the designed
    // colour comes back. 49 stars is one short of the price of 50 and checks that the offer dims
    // again.
    for (const auto& [stars, affordable] :
         {std::pair{0, false}, std::pair{120, true}, std::pair{49, false}}) {
        SCOPED_TRACE(std::to_string(stars) + " stars for 50");
        Inventory& inventory = Inventory::Instance();
        // The balance carries over between cases, so it is emptied first; earning then leaves
        // exactly the number of stars wanted.
        inventory.spend(Inventory::Currency::Stars, inventory.getCurrency(Inventory::Currency::Stars));
        inventory.earn(Inventory::Currency::Stars, stars);
        view->show({}, {}, {}, 50);
        frames(20);
        EXPECT_EQ(view->instantButton->interactable, affordable);
        // The pill as it settles once its tint has faded to the button's state (the fade runs on real
        // time, which these frames do not take).
        const engine::ColorBlock& tints = view->instantButton->colors;
        const engine::Color settled = pill->color * (affordable ? tints.normalColor : tints.disabledColor);
        const engine::Color ground = shownOver(backdrop, engine::Color(0, 0, 0));
        // Blended by hand from the settled colour, since shownOver would read the pill's present
        // tint, which may still be in the middle of its fade.
        const engine::Color behind(settled.r * settled.a + ground.r * (1 - settled.a),
                                   settled.g * settled.a + ground.g * (1 - settled.a),
                                   settled.b * settled.a + ground.b * (1 - settled.a));
        for (const engine::Graphic* mark : marks) {
            // The list of graphics includes the pill itself, which is the ground the others are
            // measured against.
            if (mark == pill)
                continue;
            EXPECT_GE(Colors::contrast(shownOver(mark, behind), behind), Colors::readableContrast)
                << mark->gameObject()->name() << " on " << behind.toHex();
        }
        if (affordable) {
            EXPECT_EQ(view->instantCostText->color, designed);
        }
    }
}

TEST_F(InRunViewsTest, TheSummaryPresentsItsStepsASecondApartInOrder) {
    const int levels = GameModeModel::getLevelsForGroup(Mode::ClassicChallenge, Tier::Easy);
    ASSERT_GT(levels, 0);
    // With every easy level finished the tier counts as complete, which is what makes the tier
    // popup come up later in this test.
    for (int i = 0; i < levels; ++i)
        ProgressModel::Instance().setLevelDone(Mode::ClassicChallenge, Tier::Easy, i);
    AppModel::ActiveDifficulty = Tier::Easy;

    GameObject* go = engine::Templates::instantiate("hud/game-summary");
    ASSERT_NE(go, nullptr);
    auto* summary = go->getComponent<GameSummaryViewPrismhop>();
    // Gives a reward view a hidden parent object to open and close, and hands the same view back
    // so it can be assigned in one expression. Whether that parent is active is how the test tells
    // that a popup is up.
    auto popup = [&](auto* view, const char* name) {
        view->visibleParent = GameObject::create(name, go->transform());
        view->visibleParent->setActive(false);
        return view;
    };
    summary->tierRewardView =
        popup(GameObject::create("tier")->addComponent<ModeTierRewardView>(), "tier up");
    summary->newDCView = popup(GameObject::create("dc")->addComponent<DailyChallengeRewardView>(), "dc up");
    auto& challenges = ChallengeModel::Instance();
    // Noted before the summary runs, so the ownership check at the end asks about the ball that
    // was on offer. An empty id would leave that check without an item.
    const std::string eventBall = challenges.eventSlot.getReward().rewardId;
    ASSERT_FALSE(eventBall.empty());
    summary->showLevel(nullptr, 0, 0, true, {&challenges.dailySlot, &challenges.eventSlot}, nullptr);
    EXPECT_EQ(summary->didWinLabel->text, "COMPLETED");
    EXPECT_FALSE(summary->interactable());

    auto up = [](auto& view) { return view->visibleParent->activeSelf(); };
    // A popup takes its claim once its 0.4 s button block is over, and fades out for 0.3 s before
    // the summary hears it closed.
    constexpr int kBlock = 30, kFadeOut = 18;
    // 1 s: the video step (no video ready), which goes straight on; 2 s: the tier popup.
    frames(118);
    EXPECT_FALSE(up(summary->tierRewardView));
    frames(4);
    ASSERT_TRUE(up(summary->tierRewardView));
    frames(kBlock);
    summary->tierRewardView->claimReward(false);
    // The second popup is due 60 frames after the first has faded out. This stops four frames
    // before that, and the next wait of eight goes four past it.
    frames(kFadeOut + 56);
    EXPECT_FALSE(up(summary->newDCView)) << "each popup opens a second after the last closed";
    frames(8);
    ASSERT_TRUE(up(summary->newDCView));
    frames(kBlock);
    summary->newDCView->claimReward(false);
    EXPECT_FALSE(summary->interactable()) << "the back key and buttons wait for the last step";
    // The event challenge pays a ball, granted through the ball popup; this summary has none, so the
    // ball is granted at once and no star popup opens.
    frames(kFadeOut + 64);
    EXPECT_FALSE(up(summary->newDCView));
    EXPECT_TRUE(Inventory::Instance().checkItemOwned(eventBall));
    EXPECT_FALSE(summary->interactable()) << "taps wait out the input delay after the last step";
    // The delay is read from the summary rather than written as a number, so the test follows the
    // template's setting. The extra frame makes up for the fraction lost in the conversion to
    // whole frames.
    frames(static_cast<int>(summary->inputDelay * 60.0f) + 1);
    EXPECT_TRUE(summary->interactable());
}

TEST_F(InRunViewsTest, AModeTitleSpellsItsNameAndPadsItsLevel) {
    GameObject* go = GameObject::create("title");
    auto* title = go->addComponent<ModeTitleView>();
    GameObject* row = GameObject::create("digits", go->transform());
    for (int i = 0; i < 3; ++i)
        title->digits.push_back(
            GameObject::create("d", row->transform())->addComponent<engine::TextRenderer>());
    GameObject* letters = GameObject::create("letters", go->transform());
    // More letter objects than the five in the title used here, so the count below also proves
    // that the spare ones are hidden.
    for (int i = 0; i < 8; ++i)
        title->letters.push_back(
            GameObject::create("l", letters->transform())->addComponent<engine::TextRenderer>());
    struct Case {
        int level;
        std::string digits; // empty: hidden
    };
    // Levels count from zero but are shown from one, padded to three digits: 41 reads 042. A level
    // of -1 means there is none and hides the whole row.
    for (const Case& c : {Case{0, "001"}, Case{41, "042"}, Case{-1, ""}}) {
        SCOPED_TRACE(c.level);
        title->show("STARS", c.level);
        EXPECT_EQ(row->activeSelf(), !c.digits.empty());
        if (!c.digits.empty()) {
            EXPECT_EQ(title->digits[0]->text + title->digits[1]->text + title->digits[2]->text, c.digits);
        }
    }
    int shown = 0;
    for (auto& l : title->letters)
        shown += l->gameObject()->activeSelf();
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(title->letters[4]->text, "S");

    // The level passed next is a valid one, so only the mode can be the reason the row is hidden.
    AppModel::ActiveMode(Mode::ClassicEndless);
    title->show("STARS", 3);
    EXPECT_FALSE(row->activeSelf()) << "endless play shows no level";

    title->setAlpha(0.5f);
    title->setColor(engine::Color::red());
    EXPECT_FLOAT_EQ(title->letters[0]->color.a, 0.5f) << "a colour change keeps a faded title faded";
    // Full alpha is restored first, so that the hold and the fade below are measured from an
    // opaque title.
    title->setAlpha(1);
    title->hide(true);
    // One frame short of the 1 s hold the title is still opaque. The 33 frames after it reach
    // frame 92, just past the 90 that hold and fade take together.
    frames(59);
    EXPECT_FLOAT_EQ(title->letters[0]->color.a, 1.0f);
    EXPECT_TRUE(go->activeSelf());
    frames(33);
    EXPECT_FALSE(go->activeSelf()) << "fully visible for 1 s, then faded out in 0.5 s";
}

// The title's letters stand side by side by their own widths, one even gap apart and centred: a
// narrow I leaves no hole and a wide W keeps clear of the O after it.
TEST_F(InRunViewsTest, AModeTitlesLettersStandEvenlyApartByTheirWidths) {
    GameObject* go = engine::Templates::instantiate("hud/mode-title");
    ASSERT_NE(go, nullptr);
    auto* title = go->getComponent<ModeTitleView>();
    ASSERT_NE(title, nullptr);
    // The titles are nine characters long, and letter objects are matched to characters by index,
    // so the template must provide at least nine of them.
    for (const std::string text : {"FIREWORKS", "HALLOWEEN", "MINI GOLF"}) {
        SCOPED_TRACE(text);
        title->show(text, 0);
        std::vector<engine::Bounds> boxes;
        for (size_t i = 0; i < text.size(); ++i)
            boxes.push_back(title->letters[i]->bounds());
        // Starting values far outside any real distance, so the first gap measured replaces both.
        float least = 1e9f, most = -1e9f;
        for (size_t i = 1; i < boxes.size(); ++i) {
            if (text[i] == ' ' || text[i - 1] == ' ')
                continue;
            // Left edge of this letter minus right edge of the one before; it turns negative when
            // the two overlap, which is why the smallest gap must stay above zero.
            const float gap =
                (boxes[i].center.x - boxes[i].extents.x) - (boxes[i - 1].center.x + boxes[i - 1].extents.x);
            least = std::min(least, gap);
            most = std::max(most, gap);
        }
        EXPECT_GT(least, 0.0f) << "neighbouring letters touch or overlap";
        EXPECT_NEAR(most, least, 0.01f) << "the gaps between letters differ";
        const float left = boxes.front().center.x - boxes.front().extents.x;
        const float right = boxes.back().center.x + boxes.back().extents.x;
        // The middle of the word is half of left plus right, so the sum is compared with twice the
        // title's position.
        EXPECT_NEAR(left + right, 2.0f * go->transform()->position().x, 0.01f) << "centred on the title";
    }
}

} // namespace
