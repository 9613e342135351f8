/*
 * Takes the reward popups through their whole course: create one from its template, show it with a
 * reward, let frames pass, claim, and check texts, payment and close callback. Opening and closing
 * take time, so the waits between the steps matter. Star payments are measured as a difference and
 * compared through Inventory::starMultiplier, since the amount shown is the one before the
 * multiplier. A ball takes another route: the challenge view passes it to ModeRewardsController,
 * whose deliveredReward popup presents it. The gallery test runs these popups in a scene and
 * expects a quiet log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "framework/debug/CustomDebug.h"
#include "meta/ChallengeSlot.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/DeliveredRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/ModeTierRewardView.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/RewardDef.h"
#include "support/EngineTest.h"

namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class RewardViewsTest : public testsupport::EngineTest {
protected:
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. The
    // result can be null, so callers assert it before use.
    template <class T> T* popup(const std::string& name) {
        auto* go = engine::Templates::instantiate("rewards/" + name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->getComponent<T>() : nullptr;
    }
    int stars() const { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }
    static engine::Button* button(engine::Component* view, const char* path) {
        auto* t = view->transform()->find(path);
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
    // Seconds of 1/60 s frames.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

// One row per tier. single and doubled are the amounts shown, before the star multiplier;
// unexpected marks a tier that still pays but is also reported as an error.
struct TierCase {
    Tier tier;
    const char* name;
    int single;
    int doubled;
    bool unexpected = false;
};

class TierRewardTest : public RewardViewsTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierRewardTest, ShowsAndPaysTheTierBonus) {
    const TierCase c = GetParam();
    auto* view = popup<ModeTierRewardView>("mode-tier-reward-view");
    ASSERT_NE(view, nullptr);
    // Counts calls instead of setting a flag, so that a callback fired twice by the two claims
    // would show.
    int closed = 0;
    view->show(AppModel::Mode::Tavora, c.tier, [&] { ++closed; });
    EXPECT_EQ(view->difficultyName->text, c.name);
    EXPECT_EQ(view->rewardAmount->text, std::to_string(c.single));
    EXPECT_EQ(view->doubleRewardAmount->text, std::to_string(c.doubled));
    EXPECT_EQ(view->label->text, AppModel::ModeName(AppModel::Mode::Tavora) + " MODE");
    seconds(0.5f);
    const int before = stars();
    // The video paid: the doubled bonus, once, however often the claim arrives.
    view->claimReward(true);
    view->claimReward(false);
    // The first claim decides. For Easy that is 200 before the multiplier; a second payment would
    // bring it to 300.
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(c.doubled));
    EXPECT_TRUE(ProgressModel::Instance().IsTierRewardReceived(AppModel::Mode::Tavora, c.tier));
    seconds(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view->isShown());
    // An unexpected tier is reported where the debug console and the debug report read it.
    int reported = 0;
    // Adds 1 for a line that is an error and names this tier. Other console lines do not disturb
    // the count, and an expected tier must leave it at 0.
    for (const auto& line : CustomDebug::ConsoleContents())
        reported += line.priority == DebugView::LogPriority::Error &&
                    line.msg == std::string("GetAmnReward unexpected result, level diff = ") +
                                    GameModeModelTypes::difficultyName(c.tier);
    EXPECT_EQ(reported > 0, c.unexpected);
}

// Secret is the row for an unexpected tier: it falls back to a bonus of 50 and is reported.
INSTANTIATE_TEST_SUITE_P(Tiers, TierRewardTest,
                         ::testing::Values(TierCase{Tier::Easy, "EASY", 100, 200},
                                           TierCase{Tier::Medium, "MEDIUM", 150, 300},
                                           TierCase{Tier::Hard, "HARD", 200, 400},
                                           TierCase{Tier::Secret, "SECRET", 50, 100, true}));

TEST_F(RewardViewsTest, TheBackKeyClaimPaysTheSingleTierBonus) {
    auto* view = popup<ModeTierRewardView>("mode-tier-reward-view");
    ASSERT_NE(view, nullptr);
    view->show(AppModel::Mode::Tavora, Tier::Medium, nullptr);
    const int before = stars();
    // false is a claim without the video, so it pays 150 and not the 300 also on display.
    view->claimReward(false);
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(150));
}

TEST_F(RewardViewsTest, TheChallengePopupShowsAndPaysTheSlotReward) {
    auto* view = popup<DailyChallengeRewardView>("daily-challenge-reward-view");
    ASSERT_NE(view, nullptr);
    ChallengeSlot slot(
        "Finish 3 levels", "test", [] { return RewardDef(Inventory::Currency::Stars, 50); }, 3, false, false);
    // The reward is due once the challenge is completed; the claim below has to clear that again.
    slot.setCompleted(true);
    int closed = 0;
    // The view works on this very slot until the claim, so the slot has to live that long.
    view->show(
        &slot, [&] { ++closed; }, nullptr);
    EXPECT_EQ(view->rewardAmount->text, "50");
    EXPECT_EQ(view->doubleRewardAmount->text, "100");
    EXPECT_EQ(view->challengeName->text, "Finish 3 levels");
    const int before = stars();
    // The reverse of the tier test: the single claim comes first, so the doubled one after it is
    // ignored and 50 is paid, not 100 or 150.
    view->claimReward(false);
    view->claimReward(true);
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(50));
    // The claim is recorded in the slot itself, not just in the popup.
    EXPECT_FALSE(slot.isRewardNeeded());
    seconds(0.5f);
    EXPECT_EQ(closed, 1);
}

// The buttons stay inert for 0.4 s; only the ones the popup made inert come back, so the video
// button stays off without a video.
TEST_F(RewardViewsTest, ButtonsAreInertForAMomentAfterOpening) {
    auto* view = popup<DailyChallengeRewardView>("daily-challenge-reward-view");
    ASSERT_NE(view, nullptr);
    ChallengeSlot slot(
        "Any", "test", [] { return RewardDef(Inventory::Currency::Stars, 20); }, 1, false, false);
    view->show(&slot, nullptr, nullptr);
    auto* claim = view->btnClaimReward.get();
    auto* video = view->btnClaimAdReward.get();
    ASSERT_TRUE(claim && video);
    EXPECT_FALSE(claim->interactable);
    const int before = stars();
    claim->press();
    // 0.35 s makes 21 frames, still inside the inert time, so the second press is ignored like the
    // first. The 6 frames further down bring the total to 0.45 s.
    seconds(0.35f);
    claim->press();
    EXPECT_EQ(stars(), before) << "a tap within 0.4 s does nothing";
    seconds(0.1f);
    EXPECT_TRUE(claim->interactable);
    EXPECT_FALSE(video->interactable) << "no video is ready";
    // The press pays at once: no frame passes before the stars are compared.
    claim->press();
    EXPECT_EQ(stars() - before, Inventory::starMultiplier(20));
}

TEST_F(RewardViewsTest, AChallengeBallIsGrantedThroughTheBallPopup) {
    engine::Templates::instantiate("cosmetic-catalogues");
    ASSERT_TRUE(CustomBallModel::Instance);
    auto* presenter = popup<ModeRewardsController>("mode-rewards-controller");
    auto* view = popup<DailyChallengeRewardView>("daily-challenge-reward-view");
    ASSERT_TRUE(presenter && view);
    // The two popups come from separate templates, so the view is told here who presents a ball.
    view->ballPresenter = presenter;
    const std::string ball = "ball2";
    // Must hold at the start, or the ownership check below would prove nothing.
    ASSERT_FALSE(Inventory::Instance().checkItemOwned(ball));
    ChallengeSlot slot(
        "Event ball", "event", [ball] { return RewardDef(ball); }, 1, false, false);
    slot.setCompleted(true);
    int closed = 0;
    const int before = stars();
    view->show(
        &slot, [&] { ++closed; }, nullptr);
    EXPECT_FALSE(view->isShown()) << "the star popup does not open for a ball";
    seconds(0.3f);
    ASSERT_TRUE(presenter->deliveredReward->isShown());
    // The ball is already owned while its popup is still open, before claimPrize; it does not
    // depend on the player closing the popup.
    EXPECT_TRUE(Inventory::Instance().checkItemOwned(ball));
    EXPECT_EQ(stars(), before);
    EXPECT_FALSE(slot.isRewardNeeded());
    seconds(0.5f);
    presenter->deliveredReward->claimPrize();
    seconds(0.5f);
    // The callback was given to the challenge view but fires when the ball popup closes, so it is
    // handed on with the reward.
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardViewsTest, TheFirstBallPopupShowsTheHintOnce) {
    engine::Templates::instantiate("cosmetic-catalogues");
    auto* presenter = popup<ModeRewardsController>("mode-rewards-controller");
    ASSERT_NE(presenter, nullptr);
    auto* delivered = presenter->deliveredReward.get();
    ASSERT_NE(delivered, nullptr);
    // Both passes use the same popup object, so the second also proves that the hint is switched
    // off again and not left over from the first.
    for (int i = 0; i < 2; ++i) {
        // The close callback may be null; the popup still closes after the claim.
        presenter->show(RewardDef("ball1"), "HEADER", "FOOTER", nullptr);
        seconds(0.3f);
        ASSERT_TRUE(delivered->isShown());
        EXPECT_EQ(delivered->firstTimeParent->activeSelf(), i == 0) << "show " << i;
        EXPECT_EQ(delivered->label->text, "HEADER");
        EXPECT_EQ(delivered->footer->text, "FOOTER");
        seconds(0.5f);
        delivered->claimPrize();
        seconds(0.5f);
        EXPECT_FALSE(delivered->isShown());
    }
}

struct FooterCase {
    Tier tier;
    const char* footer;
};

// Runs once per tier with the fixture's helpers; the tier affects only the expected footer.
class ModeBallTest : public RewardViewsTest, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(ModeBallTest, AModeBallNamesItsModeAndIsGrantedOnce) {
    engine::Templates::instantiate("cosmetic-catalogues");
    auto* presenter = popup<ModeRewardsController>("mode-rewards-controller");
    ASSERT_NE(presenter, nullptr);
    ModeRewardEntry entry(AppModel::Mode::Tavora, GetParam().tier, 1, 5, RewardDef("ball1"));
    // The second pass shows the same entry when the ball is already owned: the texts are the same,
    // but the count stays at 1.
    for (int i = 0; i < 2; ++i) {
        presenter->show(entry, nullptr);
        seconds(0.3f);
        EXPECT_EQ(presenter->deliveredReward->footer->text, GetParam().footer);
        EXPECT_EQ(presenter->deliveredReward->label->text,
                  AppModel::ModeName(AppModel::Mode::Tavora) + " MODE BALL UNLOCKED");
        EXPECT_EQ(Inventory::Instance().countItemsOwned("ball1"), 1);
        seconds(0.5f);
        presenter->deliveredReward->claimPrize();
        seconds(0.5f);
    }
}

// Easy has a footer of its own; Medium and Hard share the other one.
INSTANTIATE_TEST_SUITE_P(Footers, ModeBallTest,
                         ::testing::Values(FooterCase{Tier::Easy, "KEEP PLAYING TO FIND MORE!"},
                                           FooterCase{Tier::Medium, "PLAY OTHER MODES TO FIND MORE"},
                                           FooterCase{Tier::Hard, "PLAY OTHER MODES TO FIND MORE"}));

} // namespace

namespace {

// Needs none of the helpers above: the scene brings its own popups, and the steps are counted in
// frames.
class RewardGalleryTest : public testsupport::EngineTest {};

TEST_F(RewardGalleryTest, TheGalleryOpensEveryPopupCleanly) {
    // Started before the scene loads, so that messages from loading count too.
    engine::LogCapture log;
    engine::SceneManager::loadScene("rewards-gallery");
    frames(1);
    auto* challenge = engine::findObjectOfType<DailyChallengeRewardView>(true);
    auto* tier = engine::findObjectOfType<ModeTierRewardView>(true);
    auto* ball = engine::findObjectOfType<ModeRewardsController>(true);
    ASSERT_TRUE(challenge && tier && ball);
    // With the frame above this makes 30. The later checks fall at frames 110 and 200, so a change
    // to the gallery's timing has to be matched here.
    frames(29);
    EXPECT_TRUE(challenge->isShown());
    frames(80);
    EXPECT_FALSE(challenge->isShown());
    EXPECT_TRUE(tier->isShown());
    frames(90);
    EXPECT_TRUE(ball->deliveredReward->isShown());
    // Runs on to frame 300 with the ball popup up, so that a late message is still caught.
    frames(100);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

} // namespace
