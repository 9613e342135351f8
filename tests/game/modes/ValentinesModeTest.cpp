#include "game/modes/BrickGridModeFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "game/framework/ScriptedRandom.h"
#include "game/modes/ShippedLevels.h"
#include "levels/Collectible.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleSpawner.h"
#include "modes/valentines/GameModeControllerValentines.h"
#include "modes/valentines/LevelItemValentines.h"
#include "modes/valentines/LevelItemValentinesBrick.h"
#include "modes/valentines/ValentinesSpawnPoint.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleMover.h"
#include "play/ColorBall.h"
#include "play/GameTimerView.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using P = ColorModel::Preset;

// ---- spawn points and the timed spawner, on their own ----

class ValentinesPartsTest : public testsupport::EngineTest {
protected:
    LevelItemValentinesBrick* heart(P colour) {
        engine::GameObject* go = engine::GameObject::create("heart");
        auto* brick = go->addComponent<LevelItemValentinesBrick>();
        engine::GameObject* paint = engine::GameObject::create("paint");
        paint->transform()->setParent(go->transform());
        brick->colorObstacle = paint->addComponent<ColorObstacle>();
        brick->colorObstacle->colorType = colour;
        brick->colorType = colour;
        return brick;
    }
    ValentinesSpawnPoint* point(const char* name, const std::vector<LevelItemValentinesBrick*>& bricks) {
        engine::GameObject* go = engine::GameObject::create(name);
        go->setActive(false);
        auto* p = go->addComponent<ValentinesSpawnPoint>();
        for (auto* b : bricks)
            p->affiliatedTargets.emplace_back(b);
        go->setActive(true);
        return p;
    }
};

TEST_F(ValentinesPartsTest, PointsStandInNameOrderAndShareOneColourCycleOverTheirStandingHearts) {
    LevelItemValentinesBrick* pink = heart(P::Pink);
    LevelItemValentinesBrick* blue = heart(P::Blue);
    LevelItemValentinesBrick* gold = heart(P::Gold);
    LevelItemValentinesBrick* purple = heart(P::Purple);
    ValentinesSpawnPoint* b = point("B", {pink, blue});
    ValentinesSpawnPoint* a = point("A", {gold, purple, pink});
    ValentinesSpawnPoint* empty = point("C", {});
    frames(1);
    ASSERT_EQ(ValentinesSpawnPoint::spawnPoints(), (std::vector<ValentinesSpawnPoint*>{a, b, empty}));

    ValentinesSpawnPoint::colorPointer = -1;
    EXPECT_EQ(b->getNextBallColor(), P::Blue);
    EXPECT_EQ(b->getNextBallColor(), P::Pink);
    EXPECT_EQ(b->getNextBallColor(), P::Blue);
    // The pointer is shared: after B's Blue the next point offers its first colour after Blue.
    EXPECT_EQ(a->getNextBallColor(), P::Gold);
    EXPECT_EQ(b->getNextBallColor(), P::Pink);
    EXPECT_EQ(empty->getNextBallColor(), P::None);

    // A broken heart leaves every point that served it.
    ValentinesSpawnPoint::removeFromActiveTargets(pink);
    EXPECT_FALSE(b->activeTargetsContainsColor(P::Pink));
    EXPECT_FALSE(a->activeTargetsContainsColor(P::Pink));
    EXPECT_EQ(b->getNextBallColor(), P::Blue);
    EXPECT_EQ(b->getNextBallColor(), P::Blue);
    ValentinesSpawnPoint::removeFromActiveTargets(blue);
    EXPECT_FALSE(b->hasActiveTargets());
    EXPECT_EQ(b->getNextBallColor(), P::None);

    // A reset stands every heart up again and starts the cycle before Blue.
    ValentinesSpawnPoint::ResetSpawnPoints();
    EXPECT_EQ(ValentinesSpawnPoint::colorPointer, -1);
    EXPECT_EQ(b->getNextBallColor(), P::Blue);
    EXPECT_EQ(b->activeTargets.size(), 2u);
}

class ObstacleSpawnerTest : public ValentinesPartsTest {
protected:
    Tavora::ObstacleSpawner* spawner(P colour) {
        engine::GameObject* bar = engine::GameObject::create("bar");
        bar->setActive(false);
        bar->addComponent<LevelItem>();
        bar->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
        bar->addComponent<ColorObstacle>();
        auto* mover = bar->addComponent<ObstacleMover>();
        mover->moveDir = {1.0f, 0.0f, 0.0f};
        mover->moveSpeed = 3.0f;
        engine::GameObject* field = engine::GameObject::create("field");
        engine::GameObject* go = engine::GameObject::create("spawner");
        go->transform()->setParent(field->transform());
        go->setActive(false);
        auto* s = go->addComponent<Tavora::ObstacleSpawner>();
        s->prefab = bar;
        s->spawnSpeed = 1.0f;
        s->spawnColor = colour;
        s->despawnDistance = 6.0f;
        go->setActive(true);
        return s;
    }
};

TEST_F(ObstacleSpawnerTest, ReleasesOnePerIntervalOfLevelTimeInItsColourAndKeepsItsPoolBounded) {
    Tavora::ObstacleSpawner* gold = spawner(P::Gold);
    Tavora::ObstacleSpawner* random = spawner(P::Random);
    frames(1);
    frames(59);
    EXPECT_EQ(gold->releasedCount(), 0) << "the first only a little after one second";
    frames(3);
    EXPECT_EQ(gold->releasedCount(), 1);
    // Nothing while the level's clock stands.
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    frames(180);
    EXPECT_EQ(gold->releasedCount(), 1);
    TimeModel::Instance().unpause(TimeModel::Channel::Level);
    frames(60);
    EXPECT_EQ(gold->releasedCount(), 2);
    for (const auto* s : {gold, random})
        for (const engine::Transform* t : s->transform()->parent()->children())
            if (auto* c = t->gameObject()->getComponent<ColorObstacle>();
                c && t->gameObject()->activeSelf()) {
                if (s == gold)
                    EXPECT_EQ(c->colorType, P::Gold);
                else
                    EXPECT_TRUE(c->colorType >= P::Blue && c->colorType <= P::Purple);
            }

    // Long play and restarts reuse the same few bars: the far ones and a restart hand them back.
    for (int round = 0; round < 5; ++round) {
        frames(60 * 8);
        gold->reset();
        EXPECT_EQ(gold->releasedCount(), 0);
    }
    EXPECT_LE(gold->poolCount(), 4);
}

// ---- the mode ----

class ValentinesModeTest : public BrickGridModeTest {
protected:
    void load(Tier tier, int level) {
        aim(kValentinesMode);
        AppModel::ActiveDifficulty = tier;
        AppModel::ActiveLevel = level;
        loadGame();
        ASSERT_NE(valentines(), nullptr);
        frames(30);
    }
    GameModeControllerValentines* valentines() const {
        return dynamic_cast<GameModeControllerValentines*>(mode());
    }
    // The secret level's kept taps: two shots timed to their drifting hearts, then the ship's point.
    void shootToTheShip() {
        const auto taps = scriptedrun::readTaps("modes/INVADER-secret.input");
        ASSERT_FALSE(taps.empty());
        scriptedrun::playTaps(
            taps, 0, [] { return scriptedrun::Status::Going; }, [this] { frames(1); });
    }
};

// Broken level data: with nothing left to shoot at the search gives up; that must not pay a win.
TEST_F(ValentinesModeTest, ARunawaySpawnSearchLogsAndFailsTheRunInsteadOfWinningIt) {
    load(Tier::Easy, 0);
    GameModeControllerValentines* v = valentines();
    for (ValentinesSpawnPoint* p : ValentinesSpawnPoint::spawnPoints()) {
        p->activeTargets.clear();
        p->nonBrickTargets.clear();
    }
    const int starsBefore = stars();
    v->setBallAtSpawnPoint();
    EXPECT_EQ(v->runawayCounter, GameModeControllerValentines::kRunawayLimit);
    EXPECT_NE(CustomDebug::GetEntireContents().find("Runaway condition hit in getSpawnPoint."),
              std::string::npos);
    seconds(3.0f);
    EXPECT_TRUE(game->gameDone);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_NE(summaryView(game)->didWinLabel->text, "COMPLETED");
    EXPECT_EQ(stars(), starsBefore);
    EXPECT_FALSE(
        ProgressModel::Instance().getLevelFlag(Mode::Valentines, Tier::Easy, 0, ProgressModel::Done));
}

TEST_F(ValentinesModeTest, AHeartOfAnotherColourCostsTheBallAndStaysUp) {
    load(Tier::Easy, 0);
    GameModeControllerValentines* v = valentines();
    ColorBall* b = ball();
    ASSERT_EQ(b->colorType, P::Blue);
    LevelItemValentinesBrick* target = nullptr;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* h = dynamic_cast<LevelItemValentinesBrick*>(item))
            target = h;
    ASSERT_NE(target, nullptr);
    // Its colour breaks at once; another colour does not break it and kills.
    target->colorType = P::Gold;
    v->ballHitBrick(b, target);
    frames(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(target->hasBeenDestroyed());
    EXPECT_EQ(v->bricksRemain, v->bricksMax);
}

// The hearts shot down are the run's score: the head-up display counts them and the summary after
// the death says the same number.
TEST_F(ValentinesModeTest, TheSummaryScoresTheHeartsTheHeadUpDisplayCounted) {
    load(Tier::Easy, 0);
    GameModeControllerValentines* v = valentines();
    ColorBall* b = ball();
    std::vector<LevelItemValentinesBrick*> hearts;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* h = dynamic_cast<LevelItemValentinesBrick*>(item); h && !h->isInternalBoundary)
            hearts.push_back(h);
    ASSERT_GE(hearts.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        hearts[i]->colorType = b->colorType;
        v->ballHitBrick(b, hearts[i]);
        frames(2);
    }
    const int shot = v->bricksMax - v->bricksRemain;
    ASSERT_EQ(shot, 2);
    seconds(1.0f);
    ASSERT_NE(game->timerView.get(), nullptr);
    EXPECT_FLOAT_EQ(game->timerView->currentScore, 2.0f);
    EXPECT_FLOAT_EQ(game->game->score, 2.0f);
    // Another colour costs the ball; too few hearts are down for a continue.
    hearts[2]->colorType = b->colorType == P::Gold ? P::Blue : P::Gold;
    v->ballHitBrick(b, hearts[2]);
    for (int i = 0; i < 60 * 5 && !summaryView(game)->isShowing(); ++i)
        frames(1);
    ASSERT_TRUE(summaryView(game)->isShowing());
    EXPECT_EQ(summaryView(game)->runScoreLabel->text, "SCORE 2");
}

TEST_F(ValentinesModeTest, TheSecretShipClimbsPastTheSecretStarsAndCountsThemOnce) {
    ProgressModel::Instance().setCookieCount(Mode::Valentines, 2);
    load(Tier::Secret, 0);
    GameModeControllerValentines* v = valentines();
    shootToTheShip();
    seconds(1.5f);
    ASSERT_TRUE(v->flyingTheShip);
    EXPECT_EQ(v->bricksRemain, 0);
    EXPECT_FALSE(mode()->gameDone) << "the secret tier is won at the goal, not by the hearts";
    const float before = ballY();
    seconds(2.0f);
    EXPECT_GT(ballY(), before + 3.0f) << "climbing";
    // A tap while the ship flies is refused.
    EXPECT_FALSE(v->tapStart({0.5f, 0.5f}));
    for (int i = 0; i < 60 * 15 && !mode()->gameDone; ++i)
        frames(1);
    EXPECT_TRUE(mode()->gameDone);
    EXPECT_EQ(deaths, 0);
    // The first two of the five were collected on earlier runs: shown faded, not paid again.
    EXPECT_EQ(v->starsChecked, 5);
    EXPECT_EQ(ProgressModel::Instance().getCookieCount(Mode::Valentines), 5);
}

// The continue asks for 60% of the hearts down; it puts the ball back on the point it left, in its
// colour, with the aiming mark a moment later.
TEST_F(ValentinesModeTest, AContinueNeedsMostHeartsDownAndWaitsOnTheSamePointInTheSameColour) {
    load(Tier::Easy, 3);
    GameModeControllerValentines* v = valentines();
    ASSERT_GT(v->bricksMax, 0);
    v->bricksRemain = v->bricksMax;
    EXPECT_FALSE(v->shouldContinue(nullptr, nullptr));
    v->bricksRemain = v->bricksMax - (v->bricksMax * 6 + 9) / 10;
    EXPECT_TRUE(v->shouldContinue(nullptr, nullptr));

    ValentinesSpawnPoint* point = v->getSpawnPoint();
    ASSERT_NE(point, nullptr);
    const P colour = ball()->colorType;
    ball()->transform()->setParent(nullptr);
    ball()->teleport({3.0f, 6.0f, 0.0f});
    v->continueGame(nullptr);
    EXPECT_EQ(ball()->transform()->parent(), point->transform());
    EXPECT_EQ(ball()->colorType, colour);
    ASSERT_NE(v->aimFXParent, nullptr);
    EXPECT_FALSE(v->aimFXParent->activeSelf());
    seconds(1.6f);
    EXPECT_TRUE(v->aimFXParent->activeSelf());
}

// While the ball waits after a continue the bars stand still; the first tap's release lets them move
// on at the speed they came into play with.
TEST_F(ValentinesModeTest, TheBarsStandStillWhileTheBallWaitsAfterAContinue) {
    load(Tier::Easy, 4);
    GameModeControllerValentines* v = valentines();
    seconds(3.0f);
    LevelItemValentines* bar = nullptr;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* b = dynamic_cast<LevelItemValentines*>(item); b && !bar)
            bar = b;
    ASSERT_NE(bar, nullptr) << "the spawner released a bar";
    auto* mover = bar->gameObject()->getComponentInChildren<ObstacleMover>(true);
    ASSERT_NE(mover, nullptr);
    const float speed = bar->speed;
    EXPECT_FLOAT_EQ(bar->baseSpeed, speed);
    auto at = [mover] { return mover->transform()->position(); };
    const engine::Vec3 before = at();
    frames(30);
    const float step = (at() - before).magnitude();
    ASSERT_GT(step, 0.3f) << "bars move in play";

    v->continueGame(nullptr);
    EXPECT_FLOAT_EQ(bar->speed, 0.0f);
    frames(2);
    const engine::Vec3 held = at();
    frames(30);
    EXPECT_LT((at() - held).magnitude(), 1e-4f) << "held while the ball waits";

    v->gameContinued(false);
    EXPECT_FLOAT_EQ(bar->speed, speed);
    frames(2);
    const engine::Vec3 again = at();
    frames(30);
    // Within a physics step of the pace before the continue.
    EXPECT_NEAR((at() - again).magnitude(), step, 0.04f) << "on at its own pace";
}

// Stars drop by a chance that climbs 20 points per heart without one and falls back after a drop;
// a dropped star is a bonus star by the bonus rate, picked by the bonus weights.
TEST_F(ValentinesModeTest, TheStarChanceClimbsUntilAStarDropsAndTheBonusPickFollowsItsWeights) {
    load(Tier::Easy, 0);
    GameModeControllerValentines* v = valentines();
    LevelItemValentinesBrick* heart = nullptr;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* h = dynamic_cast<LevelItemValentinesBrick*>(item); h && !heart)
            heart = h;
    ASSERT_NE(heart, nullptr);
    ASSERT_FALSE(v->starSchedule.empty());
    engine::GameObject* plain = v->starSchedule.front().prefab.get();
    ASSERT_NE(plain, nullptr);
    engine::GameObject* bonusA = engine::Templates::get("valentines/star");
    engine::GameObject* bonusB = engine::Templates::get("valentines/secret-star");
    ASSERT_NE(bonusA, nullptr);
    ASSERT_NE(bonusB, nullptr);
    v->bonusStarRate = 0.5f;
    v->bonusStarDistribution = {0.3f, 0.7f};
    v->bonusStarPrefabs = {engine::Ref<engine::GameObject>(bonusA), engine::Ref<engine::GameObject>(bonusB)};
    auto dropped = [v](engine::GameObject* prefab) { return v->prefabPool->getActiveCount(prefab); };

    // The first schedule row's 10%: misses at 10, 30 and 50, then a drop under 70.
    const int expectChance[] = {10, 30, 50, 70};
    ScriptedRandom draws({0.15f, 0.35f, 0.55f});
    for (int i = 0; i < 3; ++i) {
        v->spawnStuffFromBrick(heart, true);
        EXPECT_EQ(v->currDropChance, expectChance[i + 1]);
    }
    EXPECT_EQ(dropped(plain), 0);
    draws.push({0.69f, 0.9f});
    v->spawnStuffFromBrick(heart, true);
    EXPECT_EQ(dropped(plain), 1) << "the bonus rate missed: a plain star";
    EXPECT_EQ(v->currDropChance, 10) << "back to the first row's chance";

    // A bonus: 0.4 lies past the first weight (0.3) and inside the second.
    draws.push({0.05f, 0.2f, 0.4f});
    v->spawnStuffFromBrick(heart, true);
    EXPECT_EQ(dropped(bonusB), 1);
    EXPECT_EQ(dropped(bonusA), 0);
    draws.push({0.05f, 0.2f, 0.1f});
    v->spawnStuffFromBrick(heart, true);
    EXPECT_EQ(dropped(bonusA), 1);
    // Nothing drops from the batch that takes the last hearts.
    const int taken = draws.taken();
    v->spawnStuffFromBrick(heart, false);
    EXPECT_EQ(draws.taken(), taken);
    // Tables of different lengths: a plain star, and the error said.
    v->bonusStarDistribution = {1.0f};
    draws.push({0.05f, 0.2f});
    v->spawnStuffFromBrick(heart, true);
    EXPECT_EQ(dropped(plain), 2);
    EXPECT_NE(CustomDebug::GetEntireContents().find(
                  "Bonus star distribution and prefab tables must match in length!"),
              std::string::npos);
}

// A continue while the ship climbs puts the ball back where it boarded, under the camera, with the
// hearts still down and no spawn point sought; a ship that sat on the unset point puts it at the
// origin.
TEST_F(ValentinesModeTest, AContinueDuringTheShipsFlightPutsTheBallWhereItBoarded) {
    ProgressModel::Instance().setCookieCount(Mode::Valentines, 2);
    load(Tier::Secret, 0);
    GameModeControllerValentines* v = valentines();
    shootToTheShip();
    seconds(2.5f);
    ASSERT_TRUE(v->flyingTheShip);
    const engine::Vec3 boarded = v->secretLevelContinuePoint;
    ASSERT_GT(ballY(), boarded.y + 1.0f) << "climbing";

    v->continueGame(nullptr);
    EXPECT_LT((ball()->getPosition() - boarded).magnitude(), 1e-3f);
    EXPECT_EQ(PrismhopCamera::instance->focusObj.get(), ball()->gameObject());
    EXPECT_TRUE(v->flyingTheShip);
    EXPECT_EQ(v->bricksRemain, 0) << "the hearts stay down";
    EXPECT_EQ(ball()->transform()->parent(), nullptr) << "not put back on a spawn point";
    v->gameContinued(false);
    frames(30);
    EXPECT_FALSE(mode()->gameDone);
    EXPECT_EQ(v->runawayCounter, 0);
    EXPECT_EQ(deaths, 0);

    v->secretLevelContinuePoint = {0.0f, -1.0f, 0.0f};
    v->continueGame(nullptr);
    EXPECT_LT(ball()->getPosition().magnitude(), 1e-3f);
    EXPECT_EQ(v->secretLevelContinuePoint, (engine::Vec3{0.0f, 0.0f, 0.0f}));
}

// The fiftieth level of the mode carries the key to its secret tier; no other level writes it.
TEST_F(ValentinesModeTest, TheFiftiethLevelWritesTheKeyMark) {
    load(Tier::Hard, 17);
    for (int display : {48, 49}) {
        SCOPED_TRACE(display);
        AppModel::ActiveDisplayLevel = display;
        valentines()->completeLevel();
        EXPECT_EQ(
            ProgressModel::Instance().getLevelFlag(Mode::Valentines, Tier::Hard, 17, ProgressModel::Key),
            display == 49);
    }
}

// Every shot of every shipped level has a heart of the ball's colour first on its line (a drifting
// heart where it crosses the line): the points are visited in turn, each asking the shared colour
// cycle over its standing hearts.
TEST_F(ValentinesModeTest, EveryShippedLevelHasTheHandedOutColourFirstOnEachLine) {
    load(Tier::Easy, 0);
    auto* levels = mode()->getComponent<ModeLevelCatalog>();
    ASSERT_NE(levels, nullptr);
    shippedlevels::eachPlayedLevel(
        *levels, Mode::Valentines, {{Tier::Easy, 16}, {Tier::Medium, 16}, {Tier::Hard, 18}},
        [](const auto& entries) {
            std::vector<ValentinesSpawnPoint*> points;
            std::vector<LevelItemValentinesBrick*> hearts;
            for (const auto& e : entries) {
                const std::string name = e.name.value_or("");
                const std::string group = e.customParams ? e.customParams->at("group") : "";
                if (name == "spawn-point") {
                    engine::GameObject* go = engine::GameObject::create("check point");
                    go->transform()->setPosition(*e.pos);
                    go->transform()->setEulerAngles(*e.rot);
                    auto* p = go->addComponent<ValentinesSpawnPoint>();
                    p->targetGroup = group;
                    points.push_back(p);
                } else if (name.starts_with("heart-")) {
                    engine::GameObject* go = engine::GameObject::create("check heart");
                    go->transform()->setPosition(*e.pos);
                    auto* h = go->addComponent<LevelItemValentinesBrick>();
                    h->colorObstacle = go->addComponent<ColorObstacle>();
                    h->colorObstacle->colorType = h->colorType = *e.forceColor;
                    h->targetGroup = group;
                    hearts.push_back(h);
                }
            }
            ASSERT_GE(points.size(), 2u);
            for (ValentinesSpawnPoint* p : points) {
                for (auto* h : hearts)
                    if (h->targetGroup == p->targetGroup)
                        p->affiliatedTargets.emplace_back(h);
                p->activeTargets = p->affiliatedTargets;
            }
            ValentinesSpawnPoint::colorPointer = -1;
            std::vector<LevelItemValentinesBrick*> standing = hearts;
            size_t current = 0;
            for (size_t shot = 0; shot < hearts.size(); ++shot) {
                while (!points[current % points.size()]->hasActiveTargets())
                    ++current;
                ValentinesSpawnPoint* p = points[current % points.size()];
                const P colour = p->getNextBallColor();
                const engine::Vec3 from = p->transform()->position();
                const engine::Vec3 dir = p->transform()->up();
                LevelItemValentinesBrick* first = nullptr;
                float nearest = 1e9f;
                for (auto* h : standing) {
                    const engine::Vec3 d = h->transform()->position() - from;
                    const float along = d.x * dir.x + d.y * dir.y;
                    const float off = std::fabs(d.x * dir.y - d.y * dir.x);
                    if (along > 0.0f && off < 0.45f + 0.18f && along < nearest) {
                        nearest = along;
                        first = h;
                    }
                }
                ASSERT_NE(first, nullptr) << "shot " << shot;
                ASSERT_EQ(first->colorType, colour) << "shot " << shot;
                std::erase(standing, first);
                ValentinesSpawnPoint::removeFromActiveTargets(first);
                std::erase_if(p->activeTargets, [first](const auto& b) { return b.get() == first; });
                ++current;
            }
            for (auto* p : points)
                engine::destroy(p->gameObject());
            for (auto* h : hearts)
                engine::destroy(h->gameObject());
        });
}

// Each tier asks more than the one before: more hearts, more of them drifting, more bars across the
// lines and a quicker drift. Every level has a drifting heart, without which steady shots win it.
TEST_F(ValentinesModeTest, EachTierAsksMoreThanTheOneBefore) {
    struct Ask {
        Tier tier;
        int count;
        double hearts = 0, drifting = 0, bars = 0, driftCycle = 0;
    };
    std::vector<Ask> asks{{Tier::Easy, 16}, {Tier::Medium, 16}, {Tier::Hard, 18}};
    for (Ask& a : asks) {
        SCOPED_TRACE(static_cast<int>(a.tier));
        load(a.tier, 0);
        auto* levels = mode()->getComponent<ModeLevelCatalog>();
        ASSERT_NE(levels, nullptr);
        for (int level = 0; level < a.count; ++level) {
            SCOPED_TRACE(level);
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(
                levels->getLayout(Mode::Valentines, a.tier, level));
            ASSERT_TRUE(entries);
            int drifting = 0;
            for (const auto& e : *entries) {
                const std::string name = e.name.value_or("");
                a.hearts += name.starts_with("heart-");
                drifting += name == "heart-drift" || name == "heart-sweep";
                a.bars += name.starts_with("spawner-");
            }
            EXPECT_GT(drifting, 0) << "no heart drifts";
            a.drifting += drifting;
        }
        a.hearts /= a.count;
        a.drifting /= a.count;
        a.bars /= a.count;
        // The pace the level's drifting hearts keep, as played.
        for (LevelItem* item : LevelItem::ActiveItems)
            if (auto* heart = dynamic_cast<LevelItemValentinesBrick*>(item))
                if (auto* drift = heart->getComponentInChildren<ObstacleAnimMove>())
                    a.driftCycle = drift->cycleTime;
        EXPECT_GT(a.driftCycle, 0.0) << "the first level has a drifting heart";
    }
    for (size_t i = 1; i < asks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(asks[i].hearts, asks[i - 1].hearts);
        EXPECT_GT(asks[i].drifting, asks[i - 1].drifting);
        EXPECT_GT(asks[i].bars, asks[i - 1].bars);
        EXPECT_LT(asks[i].driftCycle, asks[i - 1].driftCycle) << "a quicker drift";
    }
}

class ValentinesScriptTest : public scriptedrun::ScriptedRunTest<ValentinesModeTest> {};

// A re-timing search counts the hearts down, and waits on a point long enough for a drifting heart
// and the bars to come round (a tap before then is a shot).
TEST_F(ValentinesScriptTest, TheKeptTapsFinishTheFirstLevel) {
    aim(kValentinesMode);
    loadGame();
    scriptedrun::Retiming retiming;
    retiming.byHeight = false;
    retiming.progress = [this] {
        const GameModeControllerValentines* v = valentines();
        return v ? static_cast<float>(v->bricksMax - v->bricksRemain) : 0.0f;
    };
    retiming.gaps = {45, 60, 90, 130, 180, 240, 320};
    finishWithKeptTaps("modes/INVADER-finish.input", 600, retiming);
}

// The first level's opening shot is a timed one: its heart drifts off the line as the level starts,
// so a shot fired at once flies past it and off the top of the screen, and the heart stays up.
TEST_F(ValentinesScriptTest, AShotFiredAtOnceMissesTheDriftingHeart) {
    load(Tier::Easy, 0);
    GameModeControllerValentines* v = valentines();
    playTaps({1}, 60 * 3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(v->bricksRemain, v->bricksMax);
}

// Shooting as soon as the ball waits, whatever crosses: a bar of another colour takes it.
TEST_F(ValentinesScriptTest, ShootingBlindlyDiesOnTheBars) {
    load(Tier::Hard, 0);
    std::vector<int> taps;
    for (int t = 1; t < 60 * 30; t += 9)
        taps.push_back(t);
    playTaps(taps, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(mode()->gameDone && deaths == 0);
}

} // namespace
} // namespace runtest
