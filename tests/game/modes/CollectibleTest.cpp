#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "items/ICollectibleDelegate.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

// Counts what a collectible reports.
class RecordingDelegate : public engine::Behaviour, public ICollectibleDelegate {
public:
    int spawned = 0, collected = 0;
    void itemSpawning(Collectible*) override { ++spawned; }
    void collectItem(Collectible* item, IColorBall*, engine::GameObject*) override {
        ++collected;
        item->consumeItem();
    }
};

class CollectibleTest : public testsupport::EngineTest {
protected:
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
    star->triggerEntered(nullptr, nullptr);
    EXPECT_EQ(del.collected, 2) << "autoCollect asks the delegate, which refuses nothing";
    const int spawnedBefore = del.spawned;
    frames(60 * 19);
    EXPECT_FALSE(star->isAvailable());
    frames(60 * 2);
    EXPECT_TRUE(star->isAvailable()) << "back after 20 s";
    EXPECT_TRUE(star->item->activeSelf());
    EXPECT_EQ(del.spawned, spawnedBefore + 1);
}

TEST_F(CollectibleTest, ARefreshBeforeTheTimerLeavesTheStarAloneWhenTheTimerEnds) {
    Collectible* star = make();
    star->respawnAfterCollect = true;
    frames(1);
    star->consumeItem();
    frames(60 * 5);
    star->refreshItem();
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
    c->gameObject()->setActive(true);
    frames(1);
    const int before = del.spawned;
    c->spawnItem(false);
    EXPECT_FALSE(c->item->activeSelf());
    EXPECT_EQ(del.spawned, before + 1);
    EXPECT_EQ(std::count(Collectible::ActiveSpawners.begin(), Collectible::ActiveSpawners.end(), c), 0);
}

TEST_F(CollectibleTest, ASecondOverrideWithoutForceIsRefusedAndHidden) {
    Collectible* star = make();
    frames(1);
    engine::GameObject* first = engine::GameObject::create("first");
    auto* counted = first->addComponent<Collectible>();
    counted->collectCount = 5;
    engine::GameObject* second = engine::GameObject::create("second");
    EXPECT_TRUE(star->setOverrideItem(first, false, 0.25f));
    EXPECT_FALSE(star->setOverrideItem(second, false, 0.25f));
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(star->itemOverride.get(), first);
    EXPECT_EQ(star->getCollectCount(), 5);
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
    Collectible::respawnAllType(Collectible::Type::Star);
    EXPECT_TRUE(star->isAvailable());
    EXPECT_FALSE(switcher->isAvailable());
    Collectible::respawnAll();
    EXPECT_TRUE(switcher->isAvailable());
    star->gameObject()->setActive(false);
    EXPECT_EQ(std::count(Collectible::ActiveSpawners.begin(), Collectible::ActiveSpawners.end(), star), 0);
}

} // namespace
