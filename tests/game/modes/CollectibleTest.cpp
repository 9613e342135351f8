/*
 * Puts collectibles in a scene and checks how they are taken, consumed and brought back, whom they
 * report to, and how overrides, level entries and unlockables change them. Tests get an item from
 * make(), which wires it to one shared RecordingDelegate, then touch it directly through
 * triggerEntered() or autoCollect(). The delegate counts the report and consumes the item in
 * return, so a test can read both sides as soon as the call is back. Time passes only through
 * frames(), with 60 frames to the second.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "framework/LayerModel.h"
#include "game/items/ItemsFixture.h"
#include "items/ICollectibleDelegate.h"
#include "items/PhysicalObstacle.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/UnlockableCollectible.h"

namespace {

using engine::GameObject;

// Counts what a collectible reports, and who took it last.
class RecordingDelegate : public engine::Behaviour, public ICollectibleDelegate {
public:
    int spawned = 0, collected = 0;
    // Both takers are overwritten by each report, so null means that the last taker was not of
    // that kind; an obstacle leaves both null.
    IColorBall* lastBall = nullptr;
    engine::GameObject* lastPaddle = nullptr;
    void itemSpawning(Collectible*) override { ++spawned; }
    void collectItem(Collectible* item, IColorBall* withBall, engine::GameObject* withPaddle) override {
        ++collected;
        lastBall = withBall;
        lastPaddle = withPaddle;
        // Consuming happens inside the report, so the item is already unavailable when the touch
        // returns to the test.
        item->consumeItem();
    }
    void collectStar(Collectible*, int, bool) override {}
};

// A real scene with a ball, so that touches come from real colliders.
class CollectibleTest : public itemstest::ItemsTest {
protected:
    // The object is active when the component is added, so the collectible is enabled before its
    // type, item and delegate are set. Tests that rely on what happens at the first frame
    // therefore run frames(1) before they look.
    Collectible* make(Collectible::Type type = Collectible::Type::Star) {
        engine::GameObject* go = engine::GameObject::create("collectible");
        engine::GameObject* shown = engine::GameObject::create("item", go->transform());
        shown->addComponent<engine::SpriteRenderer>();
        auto* c = go->addComponent<Collectible>();
        c->type = type;
        c->item = shown;
        c->gameDelegate = static_cast<ICollectibleDelegate*>(delegate());
        return c;
    }
    RecordingDelegate* delegate() {
        if (!mDel)
            mDel = engine::GameObject::create("delegate")->addComponent<RecordingDelegate>();
        return mDel;
    }
    // Has to stay declared above del. Members are initialised in order, and del's initialiser
    // calls delegate(), which reads and fills this pointer; the other way round the pointer would
    // be reset to null afterwards and a second delegate made.
    RecordingDelegate* mDel = nullptr;
    RecordingDelegate& del = *delegate();
};

TEST_F(CollectibleTest, AStarGoesFromAvailableToConsumedAndBackOnATimer) {
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    Collectible* star = make();
    star->respawnAfterCollect = true;
    frames(1);
    EXPECT_TRUE(star->isAvailable());
    EXPECT_TRUE(star->item->activeSelf());
    star->autoCollect();
    EXPECT_EQ(del.collected, 1);
    EXPECT_FALSE(star->isAvailable());
    EXPECT_FALSE(star->item->activeSelf());
    // A consumed collectible ignores further touches.
    star->autoCollect();
    EXPECT_EQ(del.collected, 2) << "autoCollect asks the delegate, which refuses nothing";
    star->triggerEntered(ball->mCol, star->mCol.get());
    EXPECT_EQ(del.collected, 2) << "the ball's touch on a consumed star reports nothing";
    // Read after the first appearance, so that the count below covers the respawn alone.
    const int spawnedBefore = del.spawned;
    // The two waits bracket the 20 s timer: 1140 frames end at 19 s, with the star still gone, and
    // 120 more end at 21 s.
    frames(60 * 19);
    EXPECT_FALSE(star->isAvailable());
    frames(60 * 2);
    EXPECT_TRUE(star->isAvailable()) << "back after 20 s";
    EXPECT_TRUE(star->item->activeSelf());
    // Each autoCollect() above led to a consumeItem(), yet one spawn is expected: consuming twice
    // must not leave two timers running.
    EXPECT_EQ(del.spawned, spawnedBefore + 1);
}

TEST_F(CollectibleTest, ARefreshBeforeTheTimerLeavesTheStarAloneWhenTheTimerEnds) {
    Collectible* star = make();
    star->respawnAfterCollect = true;
    frames(1);
    star->consumeItem();
    frames(60 * 5);
    star->refreshItem();
    // Taken after the refresh, so a spawn reported by the refresh itself is not held against the
    // timer. The 5 s before and 16 s after add up to 21 s, past the moment when the first timer
    // would have ended.
    const int spawnedBefore = del.spawned;
    frames(60 * 16);
    EXPECT_TRUE(star->isAvailable());
    EXPECT_EQ(del.spawned, spawnedBefore) << "the cancelled timer spawned nothing";
}

TEST_F(CollectibleTest, AnEndlessOnlyCollectibleStaysHiddenInALevelYetTellsItsSpawning) {
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    Collectible* c = make();
    c->spawnMode = Collectible::SpawnMode::EndlessOnly;
    // Enabled again as it would be when placed with its template's spawn mode.
    c->gameObject()->setActive(false);
    // make() enabled the collectible with its default spawn mode; switching the object off and on
    // lets enabling see the new one.
    c->gameObject()->setActive(true);
    frames(1);
    const int before = del.spawned;
    c->spawnItem(false);
    EXPECT_FALSE(c->item->activeSelf());
    EXPECT_EQ(del.spawned, before + 1);
    // Its object is active, but a collectible that may not show in this mode stays out of the
    // shared list.
    EXPECT_EQ(std::count(Collectible::ActiveSpawners.begin(), Collectible::ActiveSpawners.end(), c), 0);
}

TEST_F(CollectibleTest, ASecondOverrideWithoutForceIsRefusedAndHidden) {
    Collectible* star = make();
    frames(1);
    engine::GameObject* first = engine::GameObject::create("first");
    auto* counted = first->addComponent<Collectible>();
    // Differs from the star's own count of 1, so getCollectCount() shows which of the two objects
    // it was read from.
    counted->collectCount = 5;
    engine::GameObject* second = engine::GameObject::create("second");
    EXPECT_TRUE(star->setOverrideItem(first, false, 0.25f));
    EXPECT_FALSE(star->setOverrideItem(second, false, 0.25f));
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(star->itemOverride.get(), first);
    EXPECT_EQ(star->getCollectCount(), 5);
    // Consuming ends the override as well: the reference is dropped, its object is hidden and the
    // star's own count applies again.
    star->consumeItem();
    EXPECT_FALSE(star->itemOverride);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(star->getCollectCount(), 1);
}

TEST_F(CollectibleTest, ALevelEntryOverridesTheRespawnOnlyWithReadableValues) {
    Collectible* c = make();
    LevelLayoutLoader::ObstacleEntry entry;
    entry.customParams =
        std::map<std::string, std::string>{{"respawnOnCollect", "true"}, {"respawnTime", "abc"}};
    // The keys are read independently: "abc" is no number, so the time stays at 20 while the
    // respawn flag beside it is still taken.
    c->updateFromEntry(&entry);
    EXPECT_TRUE(c->respawnAfterCollect);
    EXPECT_EQ(c->timeToRespawn, 20.0f);
    entry.customParams = std::map<std::string, std::string>{{"respawnTime", "7.5"}};
    c->updateFromEntry(&entry);
    EXPECT_EQ(c->timeToRespawn, 7.5f);
}

TEST_F(CollectibleTest, RespawnAllBringsBackEveryActiveCollectibleOfAKind) {
    Collectible* star = make(Collectible::Type::Star);
    Collectible* switcher = make(Collectible::Type::Prismhop);
    frames(1);
    star->consumeItem();
    switcher->consumeItem();
    // Neither item has respawnAfterCollect set by the test and no frame runs from here on, so the
    // return must happen within the respawn calls.
    Collectible::respawnAllType(Collectible::Type::Star);
    EXPECT_TRUE(star->isAvailable());
    EXPECT_FALSE(switcher->isAvailable());
    Collectible::respawnAll();
    EXPECT_TRUE(switcher->isAvailable());
    star->gameObject()->setActive(false);
    EXPECT_EQ(std::count(Collectible::ActiveSpawners.begin(), Collectible::ActiveSpawners.end(), star), 0);
}

// Who may take a collectible: the ball, a paddle by any of its colliders, a physical obstacle when
// the collectible allows it; anything else never, whatever the mode.
TEST_F(CollectibleTest, ATouchIsTakenOnlyByWhatTheCollectModeAllows) {
    using Mode = Collectible::CollectMode;
    GameObject* paddle = GameObject::create("paddle");
    paddle->setLayer(LayerModel::GamePaddles);
    // The paddle and the obstacle stand far from the origin, where make() leaves its items, so the
    // frames run below do not bring them into contact by themselves.
    paddle->transform()->setPosition({50, 50, 0});
    engine::Collider2D* paddleBody = paddle->addComponent<engine::BoxCollider2D>();
    GameObject* fin = GameObject::create("fin", paddle->transform());
    // The fin is on another layer than its paddle, so its touch counts only if the collectible
    // looks up to the parent; the reported paddle must be the parent too.
    fin->setLayer(LayerModel::Default);
    engine::Collider2D* paddleFin = fin->addComponent<engine::BoxCollider2D>();
    GameObject* obstacleObject = GameObject::create("obstacle");
    obstacleObject->transform()->setPosition({-50, 50, 0});
    obstacleObject->setLayer(LayerModel::PhysicalObstacles);
    // Without gravity the obstacle stays where it was put while the cases run.
    obstacleObject->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    engine::Collider2D* obstacle = obstacleObject->addComponent<engine::CircleCollider2D>();
    obstacleObject->addComponent<PhysicalObstacle>();
    engine::Collider2D* stone = rock();
    // Mode marks a take that is reported with neither a ball nor a paddle, as the obstacle rows
    // expect.
    enum class Taker { Nobody, Ball, Paddle, Mode };
    struct Case {
        Mode mode;
        bool obstaclesCollect;
        engine::Collider2D* toucher;
        Taker taker;
    };
    const Case cases[] = {
        {Mode::Ball, false, ball->mCol, Taker::Ball},
        {Mode::Ball, false, paddleBody, Taker::Nobody},
        {Mode::Ball, false, obstacle, Taker::Nobody},
        {Mode::Ball, true, obstacle, Taker::Mode},
        {Mode::Ball, true, stone, Taker::Nobody},
        {Mode::Paddle, false, ball->mCol, Taker::Nobody},
        {Mode::Paddle, false, paddleBody, Taker::Paddle},
        {Mode::Paddle, false, paddleFin, Taker::Paddle},
        {Mode::Paddle, true, obstacle, Taker::Mode},
        {Mode::BothBallAndPaddle, false, ball->mCol, Taker::Ball},
        {Mode::BothBallAndPaddle, false, paddleFin, Taker::Paddle},
        {Mode::BothBallAndPaddle, false, stone, Taker::Nobody},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + c.toucher->gameObject()->name());
        // A fresh item for each case, since a consumed one ignores touches.
        Collectible* item = make(Collectible::Type::Prismhop);
        item->collectMode = c.mode;
        item->allowPhysicalObstacleCollects = c.obstaclesCollect;
        frames(1);
        // Read after the frame, so the difference measures the one touch below.
        const int before = del.collected;
        item->triggerEntered(c.toucher, item->mCol.get());
        EXPECT_EQ(del.collected - before, c.taker == Taker::Nobody ? 0 : 1);
        // With no report, lastBall and lastPaddle still hold the taker of an earlier case and say
        // nothing about this one.
        if (c.taker == Taker::Nobody)
            continue;
        EXPECT_EQ(del.lastBall, c.taker == Taker::Ball ? static_cast<IColorBall*>(ball) : nullptr);
        EXPECT_EQ(del.lastPaddle, c.taker == Taker::Paddle ? paddle : nullptr);
        EXPECT_FALSE(item->isAvailable());
    }
}

// A collectible reports to the run's game controller, else to the scene's receiver (the test
// scene), else keeps the receiver it was given.
TEST_F(CollectibleTest, ACollectibleReportsToTheRunElseToTheSceneElseKeepsItsOwn) {
    auto* run = GameObject::create("run")->addComponent<RecordingDelegate>();
    auto* scene = GameObject::create("scene")->addComponent<RecordingDelegate>();
    ICollectibleDelegate* own = delegate();
    struct Case {
        ICollectibleDelegate* run;
        ICollectibleDelegate* scene;
        ICollectibleDelegate* expected;
    };
    // The first row sets both receivers to show that the run comes before the scene; the next rows
    // take them away one at a time.
    const Case cases[] = {{run, scene, run}, {nullptr, scene, scene}, {nullptr, nullptr, own}};
    for (const Case& c : cases) {
        ICollectibleDelegate::runDelegate = c.run;
        Collectible::sceneDelegate = c.scene;
        GameObject* go = GameObject::create("collectible");
        // Added while inactive, so that the collectible holds its own receiver before it is first
        // enabled.
        go->setActive(false);
        auto* item = go->addComponent<Collectible>();
        item->gameDelegate = own;
        go->setActive(true);
        EXPECT_EQ(item->gameDelegate.get(), c.expected) << "when enabled";
        // Undoes the choice made on enabling, so the first frame has to make it again by itself.
        item->gameDelegate = own;
        frames(1);
        EXPECT_EQ(item->gameDelegate.get(), c.expected) << "at its first frame";
    }
    // Both receivers are static and outlive this test; left set, they would draw the reports of
    // collectibles in later tests.
    ICollectibleDelegate::runDelegate = nullptr;
    Collectible::sceneDelegate = nullptr;
}

// The unlockables below a collectible answer to it and remember its count, once: a locked pick-up
// counts nothing, and enabled again from the pool it must not take that nothing as its count.
TEST_F(CollectibleTest, UnlockablesTakeTheirCollectiblesCountOnceAndKeepItWhenItComesBack) {
    GameObject* go = GameObject::create("clover");
    // Built while inactive, so the first enabling finds the lock, the type and the count of 3 in
    // place.
    go->setActive(false);
    auto* lock = GameObject::create("lock", go->transform())->addComponent<UnlockableCollectible>();
    auto* clover = go->addComponent<Collectible>();
    clover->type = Collectible::Type::Unlockable;
    clover->collectCount = 3;
    go->setActive(true);
    EXPECT_EQ(lock->parent.get(), clover);
    EXPECT_EQ(lock->originalCollectCount, 3);
    // Stands for the locked pick-up: the second enabling meets a count of 0 and must leave the
    // remembered 3 alone.
    clover->collectCount = 0;
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(lock->parent.get(), clover);
    EXPECT_EQ(lock->originalCollectCount, 3);
}

} // namespace
