#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Preset = ColorModel::Preset;

class PivotItemsTest : public testsupport::EngineTest {
protected:
    template <class T> T* make(float size, Vec3 pos = {}) {
        engine::GameObject* go = engine::GameObject::create("item");
        go->transform()->setPosition(pos);
        T* it = go->addComponent<T>();
        it->size = size;
        return it;
    }
};

TEST_F(PivotItemsTest, AStartEntryNamesItsChannelsOrKeepsTheTemplates) {
    auto* start = make<LevelItemStart>(10.0f);
    LevelLayoutLoader::ObstacleEntry entry;
    start->updateFromEntry(&entry);
    EXPECT_EQ(start->levelChannels, 2);
    entry.levelChannels = 3;
    start->updateFromEntry(&entry);
    EXPECT_EQ(start->levelChannels, 3);
    EXPECT_TRUE(start->isStart());
}

TEST_F(PivotItemsTest, ABottomPivotReachesAlongItsOwnUpAxis) {
    auto* item = make<LevelItemBottomPivot>(6.0f, {0.0f, 10.0f, 0.0f});
    EXPECT_EQ(item->getPositionEnd({1.0f, 0.0f, 0.0f}), Vec3(0.0f, 16.0f, 0.0f))
        << "the layout direction is ignored";
    Vec2 lo, hi;
    item->getEndlessBounds(lo, hi);
    EXPECT_EQ(lo, Vec2(0.0f, 7.0f));
    EXPECT_EQ(hi, Vec2(0.0f, 19.0f));
    item->transform()->setEulerAngles({0.0f, 0.0f, 90.0f});
    const Vec3 end = item->getPositionEnd({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(end.x, -6.0f, 1e-4f);
    EXPECT_NEAR(end.y, 10.0f, 1e-4f);
}

TEST_F(PivotItemsTest, ALeftPivotIsInRangeWhileTheHorizontalBandReachesIt) {
    auto* item = make<LevelItemLeftPivot>(8.0f);
    item->checkVisibleBounds(nullptr, {-20.0f, -5.0f}, 5.0f);
    EXPECT_TRUE(item->inRange);
    EXPECT_TRUE(item->speedControlUpdateAllowed);
    item->checkVisibleBounds(nullptr, {-20.0f, -6.0f}, 5.0f);
    EXPECT_FALSE(item->inRange);
    EXPECT_FALSE(item->speedControlUpdateAllowed) << "its animations stop out of range";
}

TEST_F(PivotItemsTest, TheForcedColourChoosesTheSwitchersColours) {
    struct Case {
        Preset forced;
        std::vector<Preset> colours;
    };
    const std::vector<Preset> all = {Preset::Blue, Preset::Gold, Preset::Pink, Preset::Purple};
    const Case cases[] = {
        {Preset::Gold, {Preset::Gold}},
        {Preset::Random3, {Preset::Gold, Preset::Pink, Preset::Purple}},
        {Preset::RandomPinkGold, {Preset::Pink, Preset::Gold}},
        {Preset::RandomBluePurple, {Preset::Blue, Preset::Purple}},
        {Preset::Kill, all},
        {Preset::Random, all},
        {Preset::None, all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PivotGeometry::switcherColors(c.forced), c.colours) << static_cast<int>(c.forced);
}

TEST_F(PivotItemsTest, StarsInAnEndItemNeverBecomeBonusPickUps) {
    engine::GameObject* go = engine::GameObject::create("end");
    engine::GameObject* starObject = engine::GameObject::create("star", go->transform());
    auto* star = starObject->addComponent<Collectible>();
    star->type = Collectible::Type::Star;
    auto* end = go->addComponent<LevelItemEnd>();
    frames(1);
    EXPECT_FALSE(star->allowBonusUpgrade);
    star->allowBonusUpgrade = true;
    LevelLayoutLoader::ObstacleEntry entry;
    end->updateFromEntry(&entry);
    EXPECT_FALSE(star->allowBonusUpgrade) << "also after an entry, as when placed again from the pool";
    EXPECT_TRUE(end->isEnd());
}

} // namespace
