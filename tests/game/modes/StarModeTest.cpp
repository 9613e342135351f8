/*
 * Plays the star levels and the endless star run, and checks how stored progress changes the look
 * of the stars. Progress is written to the progress model before the scene loads; the first run
 * leaves the stars plain, and a restart then puts replacement objects over those already taken or
 * found. Most checks therefore go load, look, restart, look again. The scripted tests feed taps to
 * the real input, one blind series that must die and one kept series that must finish.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/star/GameModeControllerStar.h"
#include "play/ModeTitleView.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class StarModeTest : public ModeRunTest<Mode::Star> {
protected:
    // Null when another controller runs the level, which the tests use as their check of the mode.
    GameModeControllerStar* starMode() const { return dynamic_cast<GameModeControllerStar*>(mode()); }

    // The level's stars in layout order: those of the given worth, or the flagged one.
    std::vector<Collectible*> levelStars(int count) const {
        // A negative count picks stars by their level flag and ignores their worth; any other
        // count must match exactly. So levelStars(-1) gives the level's own star and levelStars(2)
        // those worth two.
        std::vector<Collectible*> found;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (auto* c = dynamic_cast<Collectible*>(item);
                c && c->type == Collectible::Type::Star &&
                (count < 0 ? c->levelFlag != 0 : c->collectCount == count))
                found.push_back(c);
        return found;
    }
    // One disabled collider is enough for false, and an item without colliders gives true. A false
    // result therefore says that at least one is off, not that all are.
    static bool collidersOn(Collectible* c) {
        for (auto* col : c->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
            if (!col->isEnabled())
                return false;
        return true;
    }
    void restart() {
        game->restartGame();
        frames(2);
    }
};

TEST_F(StarModeTest, TheStarModePlaysItsOwnLevelOverItsStarField) {
    loadGame();
    ASSERT_NE(starMode(), nullptr) << "the star mode's controller runs the star levels";
    const auto& items = LevelLayoutModel::Instance->getAllItems();
    ASSERT_GT(items.size(), 4u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    ASSERT_TRUE(starMode()->background) << "the star field is up";
    engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(starMode()->background->transform()->parent(), cam->transform()) << "it moves with the camera";
    // The titles' star indicators are hidden in this mode.
    ASSERT_TRUE(mode()->modeTitleStart);
    engine::Transform* indicator = mode()->modeTitleStart->transform()->find("Canvas/stars-active");
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->gameObject()->activeSelf());
    EXPECT_EQ(levelStars(-1).size(), 1u) << "each level has its own star";
}

TEST_F(StarModeTest, AnEarnedLevelStarIsPlainOnTheFirstRunAndShowsAsTakenFromTheFirstRestartOn) {
    // The flag is stored before the load, so the star already counts as earned during the first
    // run and its plain look there is not for want of progress.
    ProgressModel::Instance().setLevelFlag(Mode::Star, Tier::Easy, 0, ProgressModel::Star);
    loadGame();
    auto flagged = levelStars(-1);
    ASSERT_EQ(flagged.size(), 1u);
    Collectible* levelStar = flagged.front();
    EXPECT_FALSE(levelStar->itemOverride) << "the first run after the scene loads keeps its stars plain";
    EXPECT_TRUE(collidersOn(levelStar));

    // The second pass shows that another restart keeps the taken look rather than bringing the
    // plain star back.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        restart();
        ASSERT_TRUE(levelStar->itemOverride) << "replaced by its taken look";
        // rfind with position 0 can match only at the start, so this tests for a prefix and lets
        // the name carry a suffix.
        EXPECT_EQ(levelStar->itemOverride->name().rfind("level-star-taken", 0), 0u)
            << levelStar->itemOverride->name();
        ASSERT_TRUE(levelStar->itemOverrideSprite);
        EXPECT_FLOAT_EQ(levelStar->itemOverrideSprite->color.a, 0.25f);
        EXPECT_FALSE(collidersOn(levelStar)) << "a taken star cannot be taken again";
    }
}

TEST_F(StarModeTest, AStarNotYetEarnedStaysCollectableAfterARestart) {
    loadGame();
    Collectible* levelStar = levelStars(-1).front();
    restart();
    EXPECT_FALSE(levelStar->itemOverride);
    EXPECT_TRUE(collidersOn(levelStar));
}

TEST_F(StarModeTest, SecretStarsFoundBeforeShowAsFoundAndANewOneRaisesTheCookies) {
    AppModel::ActiveDifficulty = Tier::Secret;
    // Two found out of at least three leaves one or more open, which the collecting step below
    // needs.
    ProgressModel::Instance().setCookieCount(Mode::Star, 2);
    loadGame();
    auto secret = levelStars(2);
    ASSERT_GE(secret.size(), 3u) << "the secret level holds its stars";
    for (Collectible* c : secret)
        EXPECT_FALSE(c->itemOverride) << "plain on the first run";

    restart();
    int found = 0;
    Collectible* open = nullptr;
    for (Collectible* c : secret) {
        if (c->itemOverride) {
            ++found;
            EXPECT_EQ(c->itemOverride->name().rfind("secret-star-found", 0), 0u);
        } else if (!open) {
            // Only the first star without a replacement is kept; it is the one collected
            // afterwards.
            open = c;
        }
    }
    EXPECT_EQ(found, 2) << "as many as the player found";
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(collidersOn(open));
    game->collectItem(open, ball(), nullptr);
    EXPECT_EQ(ProgressModel::Instance().getCookieCount(Mode::Star), 3);

    // An easy level's stars are no cookies.
    AppModel::ActiveDifficulty = Tier::Easy;
    // The scene stays the same and only the active tier changes, so the unchanged 3 comes from the
    // tier.
    game->collectItem(star(2), ball(), nullptr);
    EXPECT_EQ(ProgressModel::Instance().getCookieCount(Mode::Star), 3);
}

// The first level played headless from a script of steady taps: the ball meets a part of another
// colour, and the run ends in a death.
TEST_F(StarModeTest, AScriptOfBlindTapsDiesInTheFirstLevel) {
    loadGame();
    std::string taps;
    // Taps fall on frames 10, 19, 28 and so on up to 1792, which makes 199 taps within the 1800
    // frames that the loop below allows.
    for (int frame = 10; frame < 60 * 30; frame += 9)
        taps += std::to_string(frame) + "f tap 0.5 0.5\n";
    std::string error;
    auto script = engine::InputScript::parse(taps, "blind", error);
    ASSERT_TRUE(script) << error;
    engine::Input::playScript(std::move(*script));
    for (int i = 0; i < 60 * 30 && deaths == 0; ++i)
        frames(1);
    EXPECT_EQ(deaths, 1) << "the ball met a part of another colour";
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
    EXPECT_EQ(analytics.count("LevelComplete"), 0);
}

using StarScriptTest = scriptedrun::ScriptedRunTest<StarModeTest>;

TEST_F(StarScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGame();
    finishWithKeptTaps("modes/STAR-finish.input");
}

TEST_F(StarModeTest, EndlessStarPlayClimbsWithoutLevelReplacements) {
    // The flag is set on purpose: without it the missing replacements at the end would prove
    // nothing.
    ProgressModel::Instance().setLevelFlag(Mode::StarEndless, Tier::Endless, 0, ProgressModel::Star);
    AppModel::ActiveMode(Mode::StarEndless);
    loadGame();
    ASSERT_NE(starMode(), nullptr);
    // Blind taps would soon hit something, so the ball is made invincible to climb far enough for
    // new items to spawn.
    ball()->setInvincible(1000.0f);
    for (int i = 0; i < 60; ++i) {
        tap();
        frames(14);
    }
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    EXPECT_GT(model->getSpawnedItems(), 8);
    EXPECT_EQ(deaths, 0);
    // Replacements appear only from a restart on, so the items are looked at after one.
    restart();
    for (LevelItem* item : model->getAllItems()) {
        if (auto* c = dynamic_cast<Collectible*>(item); c && c->itemOverride) {
            // Other replacements may be present; only the level star's taken look is ruled out.
            EXPECT_NE(c->itemOverride->name().rfind("level-star-taken", 0), 0u)
                << "no level flags in endless";
        }
    }
}

} // namespace
} // namespace runtest
