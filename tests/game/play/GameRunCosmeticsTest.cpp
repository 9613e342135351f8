// The player's cosmetics and rewards as the game scene meets them: the chosen skin, trail and
// colour scheme dress the run, and a challenge ball is granted before its slot counts as paid.
#include "GameRunFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/Templates.h"
#include "framework/Formatter.h"
#include "game/framework/ScriptedRandom.h"
#include "levels/ModeLevelCatalog.h"
#include "meta/ChallengeSlot.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/DeliveredRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/SchemeModel.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/TrailModel.h"
#include "screens/GameModeSelectController.h"
#include "services/Cohort.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

// Lines of any level, info included, that contain the text.
int linesWith(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    // An entry counts once however often the text occurs in it, so the result is a number of log
    // lines and not of matches.
    for (const auto& e : log.entries())
        n += e.message.find(text) != std::string::npos;
    return n;
}

// Compares red, green and blue to within 1e-4 and leaves alpha out. The checks are non-fatal, so
// one wrong colour reports all its channels under the name given in what.
void expectColor(const engine::Color& shown, const engine::Color& chosen, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(shown.r, chosen.r, 1e-4f);
    EXPECT_NEAR(shown.g, chosen.g, 1e-4f);
    EXPECT_NEAR(shown.b, chosen.b, 1e-4f);
}

TEST_F(GameRunTest, ARunStartsInTheChosenSkinTrailAndScheme) {
    // The three choices are stored before the scene loads, because the run is dressed while it is
    // set up and the checks below make no further call to apply them.
    SettingsModel::Instance().setCustomBall("ball5");
    SettingsModel::Instance().setTrail("trail.comet");
    SettingsModel::Instance().setScheme("scheme.neon");
    loadGame();
    // Fatal, since the lines below go straight through these instances.
    ASSERT_TRUE(CustomBallModel::Instance && SchemeModel::Instance && TrailModel::Instance)
        << "the game scene holds the catalogues";
    EXPECT_EQ(CustomBallModel::Instance->getCurrentId(), "ball5");

    ASSERT_TRUE(ball()->trail) << "the chosen trail follows the ball";
    EXPECT_EQ(ball()->trail->name(), "comet trail");
    EXPECT_EQ(ball()->sprite->sprite, CustomBallModel::Instance->getCurrentBall().sprite);

    // The expected colours come from the catalogue's own entry, so retuning the scheme does not
    // break the test, while a run that fails to apply it does.
    const auto* neon = SchemeModel::Instance->getItem("scheme.neon");
    ASSERT_NE(neon, nullptr);
    expectColor(ColorModel::getUnscrambledColor(ColorModel::Preset::Blue), neon->blueColor, "blue");
    expectColor(ColorModel::getUnscrambledColor(ColorModel::Preset::Gold), neon->goldColor, "gold");
    expectColor(ColorModel::getUnscrambledColor(ColorModel::Preset::Pink), neon->pinkColor, "pink");
    expectColor(ColorModel::getUnscrambledColor(ColorModel::Preset::Purple), neon->purpleColor, "purple");
    expectColor(game->gameCamera->mCam->backgroundColor, neon->backColor, "background");
}

// Nothing is chosen before the load, so this covers the path where the settings still hold their
// defaults.
TEST_F(GameRunTest, TheFreeDefaultsKeepTheStandardBallAndPalette) {
    loadGame();
    EXPECT_FALSE(ball()->trail) << "the default trail leaves the ball its own";
    expectColor(game->gameCamera->mCam->backgroundColor, Colors::hopGray(), "background");
}

TEST_F(GameRunTest, AChallengeBallIsGrantedBeforeItsSlotCountsAsPaid) {
    loadGame();
    const std::string ballId = "ball174";
    ASSERT_NE(CustomBallModel::Instance->getItem(ballId), nullptr);
    // The ball must exist and must not be owned yet, otherwise the ownership check after the popup
    // would prove nothing.
    ASSERT_FALSE(Inventory::Instance().checkItemOwned(ballId));
    // The reward is a callback that captures ballId by reference, so the string has to outlive the
    // slot.
    ChallengeSlot slot(
        "Win a level", "testslot", [&] { return RewardDef(ballId); }, 1, false, false);
    // Completing the slot is what makes a reward due. The popup is then expected to clear that
    // state itself.
    slot.setCompleted(true);
    ASSERT_TRUE(slot.isRewardNeeded());
    engine::LogCapture log;
    bool closed = false;
    // The popup receives the address of the local slot and a callback that writes to the local
    // flag, so both must stay alive while it can still use them.
    summaryView(game)->newDCView->show(
        &slot, [&] { closed = true; }, summaryView(game));
    // No frame runs between show and these two checks: the grant and the paid mark both happen
    // inside the call, not when the player closes the popup.
    EXPECT_TRUE(Inventory::Instance().checkItemOwned(ballId));
    EXPECT_FALSE(slot.isRewardNeeded());
    // Half a second lets the popup come up, so that a failed ball lookup would have reached the
    // log by now.
    seconds(0.5f);
    EXPECT_EQ(log.countContaining("ball not found"), 0) << "the ball popup finds the ball in the scene";
    EXPECT_EQ(log.countContaining("(missing)"), 0);
    EXPECT_FALSE(closed) << "the ball popup waits for the player";
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

TEST_F(GameRunTest, AWonLevelThatCarriesAModeBallOffersIt) {
    loadGame(); // the reward table is built where the ball catalogue is
    const ModeRewardEntry* carrier = nullptr;
    // Picks an easy classic entry of the table and fetches it again by mode, tier and level, so
    // the lookup a finished level depends on is exercised too. With several matches the last one
    // is kept.
    for (const ModeRewardEntry& entry : ModeRewardsModel::Instance().getAllEntries())
        if (entry.gameMode == Mode::ClassicChallenge &&
            entry.levelTier == GameModeModelTypes::LevelDifficulty::Easy)
            carrier =
                ModeRewardsModel::Instance().getRewardFor(entry.gameMode, entry.levelTier, entry.actualLevel);
    ASSERT_NE(carrier, nullptr);
    const std::string ballId = carrier->reward.rewardId;
    // The level without the ball has to come first. Ownership carries over to the second pass, so
    // in the other order the ball would already be owned when the plain level is checked.
    for (bool carrierLevel : {false, true}) {
        SCOPED_TRACE(carrierLevel);
        // If the carrier were level 4, the first pass would play level 5 and expect no reward, and
        // the second would play level 4 and expect the ball.
        AppModel::ActiveLevel = carrierLevel ? carrier->actualLevel : carrier->actualLevel + 1;
        AppModel::ActiveDisplayLevel = AppModel::ActiveLevel;
        // A new capture in each pass keeps the count of reward lines to that pass alone.
        engine::LogCapture log;
        loadGame();
        game->levelComplete(ball(), 1.3f, nullptr);
        // Long enough for the 1.3 s wait before the summary and for the popup that follows it.
        seconds(6.0f);
        EXPECT_EQ(Inventory::Instance().checkItemOwned(ballId), carrierLevel);
        EXPECT_EQ(linesWith(log, "hit mode reward!"), carrierLevel ? 1 : 0);
        auto* popup = ModeRewardsController::instance ? ModeRewardsController::instance->deliveredReward.get()
                                                      : nullptr;
        ASSERT_NE(popup, nullptr);
        // The popup object exists in both passes; only its visible part tells whether a ball was
        // offered. On failure the label's text shows which popup came up instead.
        EXPECT_EQ(popup->visibleParent->activeInHierarchy(), carrierLevel) << popup->label->text;
        if (carrierLevel) {
            EXPECT_EQ(popup->label->text, AppModel::ModeName(Mode::ClassicChallenge) + " MODE BALL UNLOCKED");
        }
    }
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// Collects the flying stars, which are siblings of the button and so are found under its parent.
// They are returned as Ref handles, which turn false once their object is destroyed, so a caller
// can hold them across frames and see which are gone.
std::vector<engine::Ref<engine::GameObject>> thrownStars(engine::GameObject* button) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::Transform* child : button->transform()->parent()->children())
        if (child->gameObject()->name().find("Reward Star") != std::string::npos)
            out.emplace_back(child->gameObject());
    return out;
}

TEST_F(GameRunTest, TheSummaryVideoButtonPulsesAndItsRewardThrowsStars) {
    // Both values are set before the run: loadGame copies videoReady into the scripted video, and
    // TearDown puts the timeout back to 60 s.
    videoReady = true;
    TransitionView::rewardVideoTimeout = 3.0f;
    loadGame();
    // Nothing was collected, so the death brings no continue offer and leads straight to the
    // summary.
    dieOnObstacle();
    auto* summary = summaryView(game);
    // The button takes taps once the summary's input delay has passed and it has grown in.
    seconds(2.5f + summary->inputDelay + summary->rewardAnimTime);
    ASSERT_TRUE(summary->isShowing());
    ASSERT_TRUE(summary->interactable());
    ASSERT_TRUE(summary->rewardBtn && summary->rewardScaler && summary->starSpriteBase);
    EXPECT_TRUE(summary->rewardBtn->activeInHierarchy());
    EXPECT_TRUE(summary->rewardScaler->isEnabled()) << "the button pulses once it has popped in";
    const int before = stars();
    summary->watchRewardVideo();
    // Steps one frame at a time and stops on the frame that pays, so the stars are caught as they
    // set off. After 60 frames without payment the check below fails.
    for (int i = 0; i < 60 && stars() == before; ++i)
        frames(1);
    EXPECT_EQ(video->lastPlacement, "EarnStars");
    ASSERT_EQ(stars(), before + Inventory::starMultiplier(30));
    const auto thrown = thrownStars(summary->rewardBtn.get());
    // The number of stars on screen is a fixed 30, while the amount paid goes through
    // starMultiplier; the two need not be equal.
    ASSERT_EQ(thrown.size(), 30u);
    // Each star flies from around the button into the balance's star, and the balance counts them up.
    ASSERT_TRUE(summary->rewardFlyDestination);
    const Vec3 counter = summary->rewardFlyDestination->position();
    // Kept in the same order as thrown, so index i is the same star in both lists.
    std::vector<float> startDistance;
    for (const auto& star : thrown)
        startDistance.push_back((star->transform()->position() - counter).magnitude());
    // 0.65 s is 39 frames, a point at which every star must still exist and be nearer to the
    // counter than when it started.
    seconds(0.65f);
    for (size_t i = 0; i < thrown.size(); ++i) {
        ASSERT_TRUE(thrown[i]) << "star " << i << " is still on its way";
        EXPECT_LT((thrown[i]->transform()->position() - counter).magnitude(), startDistance[i]) << i;
    }
    // By 1.65 s after the payment the last star has landed and been removed.
    seconds(1.0f);
    EXPECT_TRUE(thrownStars(summary->rewardBtn.get()).empty()) << "each star goes as it reaches the balance";
    seconds(0.5f);
    EXPECT_EQ(summary->starLabel->getText(), Formatter::commaSep(stars()));
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// The classic mode template's first easy level replaced by a file that does not read, for one test.
class BrokenLevelFileTest : public GameRunTest {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // SetUp that stopped part of the way.
    void SetUp() override {
        GameRunTest::SetUp();
        engine::GameObject* classic = engine::Templates::get("modes/classic-mode");
        ASSERT_NE(classic, nullptr);
        catalog = classic->getComponentInChildren<ModeLevelCatalog>(true);
        ASSERT_NE(catalog, nullptr);
        ASSERT_FALSE(catalog->easyLevels.empty());
        // The template is shared and outlives the test. The real level is kept first so that
        // TearDown can put it back, or later tests in the same process would load the broken one.
        kept = catalog->easyLevels.front();
        // The text stops in the middle of an object, so a JSON parser reaches the end of input
        // before a value.
        catalog->easyLevels.front() = std::make_shared<engine::TextAsset>("[ {\"name\": ");
    }
    void TearDown() override {
        // The catalogue is still null if SetUp stopped before finding it.
        if (catalog)
            catalog->easyLevels.front() = kept;
        GameRunTest::TearDown();
    }
    // Points into the shared template and is not owned by the test.
    ModeLevelCatalog* catalog = nullptr;
    ModeLevelCatalog::Level kept;
};

TEST_F(BrokenLevelFileTest, ABrokenLevelFileGoesBackToTheLevelGrid) {
    // This is the scene the game returns to when the level cannot be played.
    TransitionView::lastSceneName = AppModel::ModeSelectScene();
    engine::LogCapture log;
    // Loaded directly, because loadGame asserts a controller with an active mode and would fail
    // here as a matter of course.
    engine::SceneManager::loadScene("game");
    frames(90);
    ASSERT_NE(engine::SceneManager::activeScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::ModeSelectScene());
    EXPECT_EQ(log.countContaining("does not parse"), 1) << "the fault is logged once";
    EXPECT_EQ(log.countContaining("back to the level grid"), 1);
    EXPECT_EQ(GameModeSelectController::jumpToMode, Mode::ClassicChallenge) << "the grid opens on its mode";
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// One scripted spawn: the random values in the order they are drawn, the start of the name of the
// item that replaces the star, and the count the star is then worth.
struct DropCase {
    std::vector<float> draws;
    const char* shown; // nullptr: the star stays
    int count;
};

// A classic star spawned by the active mode with these random draws, and what shows in its place.
class StarDropTest : public GameRunTest {
protected:
    // Spawns one star under the scripted draws and checks its replacement and its worth.
    void expectDrop(const DropCase& c) {
        SCOPED_TRACE(c.shown ? c.shown : "plain");
        engine::GameObject* go = engine::Templates::instantiate("classic/star");
        auto* star = go->getComponent<Collectible>();
        ASSERT_NE(star, nullptr);
        // Made after the star is instantiated, so the script serves only the draws of the spawning
        // call below.
        ScriptedRandom draws(c.draws);
        mode()->itemSpawningStandard(game->game, star);
        // Every value must have been used. A table that stops drawing early fails here even if the
        // right star happens to show.
        EXPECT_EQ(draws.left(), 0u);
        if (c.shown) {
            ASSERT_TRUE(star->itemOverride);
            // An rfind from position 0 that returns 0 means the name begins with the text, so a
            // suffix on an instantiated object does no harm.
            EXPECT_EQ(star->itemOverride->name().rfind(c.shown, 0), 0u) << star->itemOverride->name();
        } else {
            EXPECT_FALSE(star->itemOverride);
        }
        EXPECT_EQ(star->getCollectCount(), c.count);
        // The star is destroyed and a frame run, so that it is gone before the next case spawns
        // its own.
        engine::destroy(go);
        frames(1);
    }
};

// The drop tables of the game scene and the classic mode's schedule, as the designers set them.
TEST_F(StarDropTest, TheGameSceneDropsSeasonalAndBonusStarsInPlaceOfPlainOnes) {
    using namespace std::chrono;
    // With a zero offset the local date equals the UTC date, and noon keeps it well away from a
    // change of day.
    engine::Clock::setLocalOffset(std::chrono::seconds(0));
    engine::Clock::setUtcNow(sys_days{2026y / April / 20} + hours(12));
    loadGame();
    AppModel::ActiveLevel = 60; // the rows' level, read as each star spawns
    // Each table entry must hold a prefab, or a draw that picks it would have nothing to put in
    // the star's place.
    for (const auto* table : {&game->easterEggPrefabs, &game->alienHuntPrefabs, &game->bonusStarPrefabs})
        for (const auto& drop : *table)
            ASSERT_TRUE(drop);
    // Prefabs and distribution are parallel lists matched by index, so their lengths have to
    // agree.
    EXPECT_EQ(game->easterEggDistribution.size(), game->easterEggPrefabs.size());
    EXPECT_EQ(game->alienHuntDistribution.size(), game->alienHuntPrefabs.size());
    EXPECT_EQ(game->bonusStarDistribution.size(), game->bonusStarPrefabs.size());
    ASSERT_FALSE(mode()->starSchedule.empty());

    // At level 60 both schedule rows draw first; then the easter eggs of April 20.
    const DropCase cases[] = {
        {{0.01f}, "bonus star 5", 5},
        {{0.9f, 0.01f}, "bonus star 10", 10},
        {{0.9f, 0.9f, 0.0f, 0.7f}, "easter egg pink", 3},
        {{0.9f, 0.9f, 0.9f, 0.99f}, nullptr, 1},
    };
    // In the third case both schedule rows miss at 0.9, then 0.0 lets an egg drop and 0.7 picks
    // the pink one, worth 3. In the last case none of the four draws gives a drop, so the star
    // stays plain and counts 1.
    for (const DropCase& c : cases)
        expectDrop(c);
}

// Below the schedule's first row and out of season, only the game scene's bonus-star table drops.
TEST_F(StarDropTest, BonusStarsDropFromTheGameScenesTableAtItsRate) {
    using namespace std::chrono;
    engine::Clock::setLocalOffset(std::chrono::seconds(0));
    engine::Clock::setUtcNow(sys_days{2026y / June / 10} + hours(12));
    loadGame();
    // Level 0 keeps the schedule from drawing at all; a schedule draw would use up the first value
    // of each script.
    AppModel::ActiveLevel = 0;
    // The rate's draw, then the pick's.
    const DropCase cases[] = {
        {{0.03f, 0.5f}, "bonus star 5", 5},
        {{0.03f, 0.8f}, "bonus star 10", 10},
        {{0.05f}, nullptr, 1},
    };
    // The rate lies between 0.03, which drops, and 0.05, which does not. A pick of 0.5 gives the
    // star worth 5 and 0.8 the one worth 10. A miss makes no pick, so its script holds a single
    // value.
    for (const DropCase& c : cases)
        expectDrop(c);
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

class FirstBallGiftTest : public GameRunTest {
protected:
    // SetUp asks this hook. Answering false leaves the gift's checkpoint unmarked, so the summary
    // may still give the ball.
    bool firstBallGiftTaken() const override { return false; }
};

TEST_F(FirstBallGiftTest, TheFirstSummaryGivesTheFirstBallOnceOnlyTheDefaultIsOwned) {
    // Having no cohort is accepted. Only the label tested here would withhold the gift and make
    // the rest of the test meaningless.
    const auto ftue = Cohort::getCohort("ftue");
    ASSERT_TRUE(!ftue || ftue->label != "endless") << "this device's cohort is offered the gift";
    loadGame();
    // The gift depends on the default ball being the only one owned.
    ASSERT_EQ(CustomBallModel::Instance->getNumBalls(true), 1);
    game->levelComplete(ball(), 1.3f, nullptr);
    seconds(4.0f);
    EXPECT_TRUE(Inventory::Instance().checkItemOwned("ball222"));
    auto* popup = ModeRewardsController::instance->deliveredReward.get();
    EXPECT_TRUE(popup->visibleParent->activeInHierarchy());
    EXPECT_EQ(popup->label->text, "EXCLUSIVE FIRST LEVEL BALL");
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

TEST_F(GameRunTest, APhysicalObstacleCollectsOnlyWhatAllowsIt) {
    loadGame();
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        engine::GameObject* go =
            engine::Templates::instantiate("classic/star", game->obstacleParent->transform());
        // The star hangs off to one side, and the rock later starts one unit above it, so the two
        // can meet without the ball taking part.
        go->transform()->setPosition({3.0f, ballY() + 6.0f, 0.0f});
        auto* star = go->getComponent<Collectible>();
        // The flag is set before the rock exists, so it already holds at the first contact.
        star->allowPhysicalObstacleCollects = allowed;
        frames(1);
        engine::GameObject* rock = engine::Templates::instantiate("items/physical-obstacle");
        rock->transform()->setPosition({3.0f, ballY() + 7.0f, 0.0f});
        seconds(1.0f);
        // The star stays available exactly when the rock may not collect it.
        EXPECT_EQ(star->isAvailable(), !allowed);
        // Both go before the next pass; a rock left over from this one could otherwise reach the
        // second star.
        engine::destroy(rock);
        engine::destroy(go);
        frames(1);
    }
}

} // namespace
} // namespace runtest
