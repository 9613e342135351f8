/*
 * Exercises LevelItem from its place in the static active list through positions, level-file
 * entries and difficulty tiers to range switching and contacts. An item joins ActiveItems as soon
 * as it is enabled, and the static calls walk that list. Controls below an item are gathered at
 * its first frame, so several tests run a frame before they expect a child to be reached. Range
 * can be decided by a camera band, a visibility sphere or the spatial partition, and the tests
 * take these in turn. The list, the partition manager and the layout model are static state shared
 * by all items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "LevelsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "items/SpatialPartitionManager.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleAnimRotate.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Entry = LevelLayoutLoader::ObstacleEntry;
using Difficulty = ObstacleAnimBase::Difficulty;

class LevelItemTest : public levelstest::LevelsTest {
protected:
    // The object is active when the component is added, so the item is in the active list on
    // return. The size is set after that.
    LevelItem* item(const std::string& name, Vec3 pos = {}, float size = 6.0f) {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition(pos);
        auto* it = go->addComponent<LevelItem>();
        it->size = size;
        return it;
    }
    static std::vector<std::string> activeNames() {
        std::vector<std::string> out;
        for (LevelItem* i : LevelItem::ActiveItems)
            out.push_back(i->gameObject()->name());
        return out;
    }
};

TEST_F(LevelItemTest, EnabledItemsJoinTheActiveListAtTheEndAndLeaveWhenDisabled) {
    LevelItem* a = item("a");
    LevelItem* b = item("b");
    LevelItem* c = item("c");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"a", "b", "c"}));
    LevelItem::SortItems();
    EXPECT_TRUE(LevelItem::ActiveItemsSorted);
    a->gameObject()->setActive(false);
    EXPECT_FALSE(LevelItem::ActiveItemsSorted);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"b", "c"}));
    // Sorting sets the flag again, so the next check shows that joining clears it just as leaving
    // did. All heights are equal here, so the order of the names comes from joining alone.
    LevelItem::SortItems();
    a->gameObject()->setActive(true); // back from the pool: appended again, at the end
    EXPECT_FALSE(LevelItem::ActiveItemsSorted);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"b", "c", "a"}));
    // Destroying an item takes it out of the list as disabling does, so no dead pointer remains
    // there.
    engine::destroyImmediate(b->gameObject());
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"c", "a"}));
    (void)c;
}

TEST_F(LevelItemTest, SortingOrdersByHeightOnlyWhenTheListChanged) {
    item("high", {0, 20, 0});
    item("low", {0, -5, 0});
    LevelItem* mid = item("mid", {0, 3, 0});
    LevelItem::SortItems();
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"low", "mid", "high"}));
    // A move does not clear ActiveItemsSorted, so the next SortItems returns with the old order.
    // Code that moves items cannot count on the list following their heights until one joins or
    // leaves.
    mid->transform()->setPosition({0, 100, 0});
    LevelItem::SortItems(); // nothing joined or left: the old order stands
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"low", "mid", "high"}));
}

TEST_F(LevelItemTest, Orderings) {
    LevelItem* a = item("a", {0, 1, 0});
    // The smallest float is lost when added to 1, so b ends up at exactly the height of a and the
    // two compare as equal.
    LevelItem* b = item("b", {0, 1 + std::numeric_limits<float>::denorm_min(), 0});
    LevelItem* c = item("c", {0, 2, 0});
    EXPECT_EQ(LevelItem::CompareItemHeight(a, a), 0);
    EXPECT_EQ(LevelItem::CompareItemHeight(a, b), 0);
    EXPECT_EQ(LevelItem::CompareItemHeight(a, c), -1);
    EXPECT_EQ(LevelItem::CompareItemHeight(c, a), 1);
    EXPECT_EQ(LevelItem::CompareItemHeightInverted(a, c), 1);
    a->endlessStartEnd = {2.5f, -1};  // rounds to 2
    c->endlessStartEnd = {1.51f, -1}; // rounds to 2
    b->endlessStartEnd = {3.5f, -1};  // rounds to 4
    // Halves round to the even number: 2.5 goes to 2 and ties with 1.51, while 3.5 goes to 4.
    // Rounding halves up would make a 3 and break the tie.
    EXPECT_EQ(LevelItem::CompareItemSpawnLevel(a, c), 0);
    EXPECT_EQ(LevelItem::CompareItemSpawnLevel(a, b), -1);
    EXPECT_EQ(LevelItem::CompareItemSpawnLevel(b, c), 1);
}

TEST_F(LevelItemTest, PositionsAlongTheLayout) {
    LevelItem* it = item("it", {0, 10, 0}, 6.0f);
    const Vec3 up{0, 1, 0};
    // Both ends lie half the size from the centre along the given direction: 10 + 3 and 10 - 3.
    EXPECT_EQ(it->getPositionEnd(up), Vec3(0, 13, 0));
    EXPECT_EQ(it->getPositionStart(up), Vec3(0, 7, 0));
    // The first argument is the near edge, not the centre. With size 6 along x, the edge at 2 puts
    // the centre at 5, which is returned, and the item then reaches from 2 to 8.
    EXPECT_EQ(it->setPosition({2, 0, 0}, {1, 0, 0}), Vec3(5, 0, 0));
    EXPECT_TRUE(it->containsPosition({7.9f, 0, 0}));
    // The far edge does not belong to the item, so two items placed end to end do not both claim
    // the border.
    EXPECT_FALSE(it->containsPosition({8, 0, 0}));
    Vec2 lo, hi;
    it->getEndlessBounds(lo, hi);
    // The bounds are a square of the item's size around its centre (5, 0), whatever the layout
    // direction: 3 to each side in x and in y.
    EXPECT_EQ(lo, Vec2(2, -3));
    EXPECT_EQ(hi, Vec2(8, 3));
}

// The band test: the item's band reaches its full size plus the tolerance on each side.
TEST_F(LevelItemTest, BandTestAgainstTheCamera) {
    // With size 6 and tolerance 3 the band is 9 to each side of itemY, as the full size counts and
    // not half of it. At 50 it reaches from 41 to 59 and misses a camera band of -20 to 20.
    struct Case {
        float itemY, low, high;
        bool inRange;
    };
    const Case cases[] = {
        {0, 8, 20, true},                           // the camera's bottom lies inside [-9, 9]
        {0, 9, 20, true},                           // bounds are inclusive
        {0, 9.01f, 20, false},  {0, -20, -9, true}, // the camera's top at the item's bottom
        {0, -20, -9.5f, false}, {0, -20, 20, true}, // the camera band covers the item band
        {0, -3, 3, true},                           // the camera band strictly inside the item band
        {50, -20, 20, false},
    };
    // One item serves all cases, so the test also shows that it can leave the range and come back
    // as its position and the camera band change.
    LevelItem* it = item("it", {}, 6.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemY << " in (" << c.low << ", " << c.high << ")");
        it->transform()->setPosition({0, c.itemY, 0});
        it->checkVisibleBounds(nullptr, {c.low, c.high}, 3.0f);
        EXPECT_EQ(it->inRange, c.inRange);
    }
}

TEST_F(LevelItemTest, CopyFromTakesTheDesignerDataButNotTheEndlessOnlyFlags) {
    // Each value set here differs from what the target starts with, such as size 9 against the
    // helper's 6, so a member left out of the copy would show.
    LevelItem* from = item("from", {}, 9.0f);
    from->spawnName = "ring";
    from->catalogGroup = "rings";
    from->endlessForceSwitch = ColorModel::Preset::Pink;
    from->endlessStartEnd = {3, 8};
    from->endlessMediumHard = {4, 9};
    from->endlessCanReverse = true;
    from->endlessCanFlip = true;
    from->canReverseEndlessOnly = true;
    from->canFlipEndlessOnly = true;
    from->isSafe = true;
    from->customDifficulty = 0.5f;
    from->startScale = {2, 2, 2};
    from->reversed = true;
    LevelItem* to = item("to");
    to->copyFrom(*from);
    EXPECT_EQ(to->spawnName, "ring");
    EXPECT_EQ(to->catalogGroup, "rings");
    EXPECT_EQ(to->endlessForceSwitch, ColorModel::Preset::Pink);
    EXPECT_EQ(to->endlessStartEnd, Vec2(3, 8));
    EXPECT_EQ(to->endlessMediumHard, Vec2(4, 9));
    EXPECT_TRUE(to->endlessCanReverse && to->endlessCanFlip && to->isSafe);
    EXPECT_EQ(to->size, 9.0f);
    EXPECT_EQ(to->customDifficulty, 0.5f);
    EXPECT_EQ(to->startScale, Vec3(2, 2, 2));
    // These two flags and the running state in reversed stay with the source; the target keeps its
    // defaults.
    EXPECT_FALSE(to->canReverseEndlessOnly);
    EXPECT_FALSE(to->canFlipEndlessOnly);
    EXPECT_FALSE(to->reversed);
}

TEST_F(LevelItemTest, CollectiblesBelowTheItemAreFoundWhenItIsCreated) {
    GameObject* root = GameObject::create("pivot");
    // While the root is inactive, the new item is not enabled. Its search for collectibles runs at
    // setActive(true), when all the children exist.
    root->setActive(false);
    auto addCollectible = [&](const char* name, Collectible::Type type, bool active = true) {
        GameObject* go = GameObject::create(name, root->transform());
        go->addComponent<Collectible>()->type = type;
        go->setActive(active);
    };
    addCollectible("star-1", Collectible::Type::Star);
    addCollectible("hidden-switch", Collectible::Type::Prismhop, false);
    addCollectible("switch", Collectible::Type::Prismhop);
    addCollectible("star-2", Collectible::Type::Star);
    addCollectible("switch-2", Collectible::Type::Prismhop);
    auto* it = root->addComponent<LevelItem>();
    root->setActive(true);
    // Later lines index the list, so a wrong count has to end the test here.
    ASSERT_EQ(it->collectStars.size(), 2u);
    EXPECT_EQ(it->collectStars[0]->gameObject()->name(), "star-1");
    EXPECT_EQ(it->collectStars[1]->gameObject()->name(), "star-2");
    ASSERT_TRUE(it->collectSwitch);
    // A single switcher is kept: the first active one in child order. The hidden one before it is
    // passed over, and the later one is ignored.
    EXPECT_EQ(it->collectSwitch->gameObject()->name(), "switch");
}

TEST_F(LevelItemTest, AnItemWithoutArtworkGetsAnEmptySpriteRendererAtItsFirstFrame) {
    LevelItem* bare = item("bare");
    GameObject* drawn = GameObject::create("drawn");
    auto* own = drawn->addComponent<engine::SpriteRenderer>();
    drawn->addComponent<LevelItem>();
    // The renderer is added at the first frame, not when the item is created, which leaves time
    // for the object to get artwork of its own.
    frames(1);
    EXPECT_NE(bare->getComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(drawn->getComponents<engine::SpriteRenderer>(), std::vector<engine::SpriteRenderer*>{own});
}

// Items apply level-file entries; an absent member keeps the template's value. The item's template
// plays Medium with speed 2, and its animation shows which tier it was last given by its cycle time
// (Easy 5, Medium 4, Hard 3 seconds) and its random value (0.7 until a tier is applied).
TEST_F(LevelItemTest, EntriesSetTheItemState) {
    struct Case {
        const char* entry;
        float size, speed;
        Difficulty difficulty;
        float cycleTime, random;
        Vec3 pos, angles, scale;
        ColorModel::Preset forceColor;
        float customDifficulty;
    };
    const Vec3 one{1, 1, 1}, zero{};
    const auto none = ColorModel::Preset::None;
    // Difficulty 1 gives Medium and 2 gives Hard; the other values tried, 0 and 3, give Easy. An
    // applied tier resets the random value to 0, so the 0.7 left after difficulty 1 shows that a
    // tier already in force is not applied again. A null member counts as absent.
    const Case cases[] = {
        {R"({"name": "bar"})", 6, 2, Difficulty::Medium, 4, 0.7f, zero, zero, one, none, 0},
        {R"({"size": 12})", 12, 2, Difficulty::Medium, 4, 0.7f, zero, zero, one, none, 0},
        {R"({"speed": 3.5})", 6, 3.5f, Difficulty::Medium, 4, 0.7f, zero, zero, one, none, 0},
        {R"({"speed": null, "size": null})", 6, 2, Difficulty::Medium, 4, 0.7f, zero, zero, one, none, 0},
        {R"({"difficulty": 2})", 6, 2, Difficulty::Hard, 3, 0, zero, zero, one, none, 0},
        {R"({"difficulty": 1})", 6, 2, Difficulty::Medium, 4, 0.7f, zero, zero, one, none,
         0}, // already Medium
        {R"({"difficulty": 3})", 6, 2, Difficulty::Easy, 5, 0, zero, zero, one, none, 0},
        {R"({"difficulty": 0})", 6, 2, Difficulty::Easy, 5, 0, zero, zero, one, none, 0},
        {R"({"pos": {"x": 1, "y": 2}})", 6, 2, Difficulty::Medium, 4, 0.7f, {1, 2, 0}, zero, one, none, 0},
        {R"({"rot": {"z": 90}})", 6, 2, Difficulty::Medium, 4, 0.7f, zero, {0, 0, 90}, one, none, 0},
        {R"({"scale": {"x": -1, "y": 1, "z": 1}})",
         6,
         2,
         Difficulty::Medium,
         4,
         0.7f,
         zero,
         zero,
         {-1, 1, 1},
         none,
         0},
        {R"({"forceColor": 7, "customDiff": 0.5})", 6, 2, Difficulty::Medium, 4, 0.7f, zero, zero, one,
         ColorModel::Preset::Random3, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A level entry always names its template; the name plays no part in what the item takes.
        std::string entry = c.entry;
        // The name goes in right after the opening brace, so {"size": 12} becomes {"name": "bar",
        // "size": 12}. The trailing comma is valid because each entry without a name has another
        // member.
        if (entry.find("\"name\"") == std::string::npos)
            entry.insert(1, R"("name": "bar", )");
        const std::string text = "[" + entry + "]";
        auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, "levels/case.json");
        ASSERT_TRUE(entries && entries->size() == 1);
        LevelItem* it = item("it");
        it->speed = 2.0f;
        it->difficulty = Difficulty::Medium;
        // The animation is added below the item without running a frame, so applying a tier has to
        // reach parts that were attached just before.
        auto* anim = GameObject::create("part", it->transform())->addComponent<ObstacleAnimRotate>();
        anim->cycleTimeEasy = {5, 5};
        anim->cycleTimeMed = {4, 4};
        anim->cycleTimeHard = {3, 3};
        // A marker value: it survives exactly as long as no tier is applied.
        anim->instRandom = 0.7f;
        anim->cycleTime = 4;
        it->updateFromEntry(&entries->front());
        EXPECT_EQ(it->size, c.size);
        EXPECT_EQ(it->speed, c.speed);
        EXPECT_EQ(it->difficulty, c.difficulty);
        EXPECT_EQ(anim->cycleTime, c.cycleTime);
        EXPECT_EQ(anim->instRandom, c.random);
        // The starting values are checked beside the transform because the entry has to set both:
        // the stored start and the place where the item stands now.
        EXPECT_EQ(it->startPos, c.pos);
        EXPECT_EQ(it->getPosition(), c.pos);
        EXPECT_EQ(it->startAngles, c.angles);
        EXPECT_NEAR(it->transform()->eulerAngles().z, c.angles.z, 1e-3f);
        EXPECT_EQ(it->startScale, c.scale);
        EXPECT_EQ(it->transform()->localScale(), c.scale);
        EXPECT_EQ(it->endlessForceSwitch, c.forceColor);
        EXPECT_EQ(it->customDifficulty, c.customDifficulty);
        // Removes the item at once, so it does not stay in the active list during the next case.
        engine::destroyImmediate(it->gameObject());
    }
    LevelItem* untouched = item("untouched", {4, 4, 0});
    untouched->updateFromEntry(nullptr);
    EXPECT_EQ(untouched->getPosition(), Vec3(4, 4, 0));
}

TEST_F(LevelItemTest, EndlessTieringByTheDifficultyCounter) {
    struct Case {
        // x is the last counter value that is still Easy, y the last that is Medium: with {10,
        // 20}, 10 is Easy, 11 to 20 Medium and 21 Hard. When y is 0 or less, the item stays Easy
        // however high the counter goes.
        Vec2 mediumHard;
        int counter;
        Difficulty tier;
        // In the Easy range the drawn value is scaled: 0.8 * 0.5 = 0.4. An item past x that stays
        // Easy for want of a positive y keeps the full 0.8.
        float random; // with a drawn value of 0.8 and an easy range of 0.5
    };
    const Case cases[] = {
        {{10, 20}, 0, Difficulty::Easy, 0.4f},    {{10, 20}, 10, Difficulty::Easy, 0.4f},
        {{10, 20}, 11, Difficulty::Medium, 0.8f}, {{10, 20}, 20, Difficulty::Medium, 0.8f},
        {{10, 20}, 21, Difficulty::Hard, 0.8f},   {{10, 0}, 11, Difficulty::Easy, 0.8f},
        {{10, 0}, 500, Difficulty::Easy, 0.8f},   {{10, -1}, 11, Difficulty::Easy, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mediumHard.x << "/" << c.mediumHard.y << " at " << c.counter);
        LevelItem* it = item("it");
        it->endlessMediumHard = c.mediumHard;
        it->setDifficulty(c.counter, 0.8f, 0.5f);
        EXPECT_EQ(it->difficulty, c.tier);
        EXPECT_FLOAT_EQ(it->localRandom, c.random);
        engine::destroyImmediate(it->gameObject());
    }
    // Easy clamps the drawn value before scaling it.
    LevelItem* it = item("clamped");
    // The drawn 3.0 is first cut to 1 and then scaled by 0.5. Without the clamp the result would
    // be 1.5.
    it->setDifficulty(0, 3.0f, 0.5f);
    EXPECT_FLOAT_EQ(it->localRandom, 0.5f);
}

TEST_F(LevelItemTest, TiersAreAppliedOnlyWhenTheyChange) {
    LevelItem* it = item("it");
    auto* anim = GameObject::create("part", it->transform())->addComponent<ObstacleAnimRotate>();
    anim->instRandom = 0.3f;
    it->setDifficultyTier(0, 0.9f); // already Easy: nothing applied
    EXPECT_EQ(anim->instRandom, 0.3f);
    // The tier form hands the animation 0 as its random value, not the 0.9 passed in.
    it->setDifficultyTier(2, 0.9f);
    EXPECT_EQ(anim->instDifficulty, Difficulty::Hard);
    EXPECT_EQ(anim->instRandom, 0.0f);
    // A number outside the known tiers falls back to Easy and is not rejected.
    it->setDifficultyTier(7, 0.9f);
    EXPECT_EQ(it->difficulty, Difficulty::Easy);
    // The endless form also re-applies a changed random value within the same tier.
    it->setDifficulty(20, 0.6f, 1.0f);
    EXPECT_EQ(anim->instRandom, 0.6f);
    // The value is changed behind the item's back. It survives the next call because neither the
    // tier nor the random value differs from what was last applied.
    anim->instRandom = 0.1f;
    it->setDifficulty(20, 0.6f, 1.0f);
    EXPECT_EQ(anim->instRandom, 0.1f);
}

TEST_F(LevelItemTest, AVisibilitySphereDecidesTheRangeOnceSet) {
    ASSERT_TRUE(testsupport::openPhoneScreen());
    GameObject* camObject = GameObject::create("Main Camera");
    camObject->transform()->setPosition({0, 0, -10});
    auto* camera = camObject->addComponent<engine::Camera>();
    LevelItem* it = item("it", {0, 2, 0}, 6.0f);
    // The buffer is set before the sphere is made, because the radius is worked out from it: half
    // the size plus the buffer, 3 + 1.5 = 4.5.
    it->cullingBuffer = 1.5f;
    it->setCullingGroup(camera);
    EXPECT_TRUE(it->hasCullingGroup());
    EXPECT_EQ(it->cullPos, Vec3(0, 2, 0));
    EXPECT_EQ(it->cullRad, 4.5f);
    EXPECT_FALSE(it->inRange) << "out of range until the sphere is first seen";
    frames(1);
    EXPECT_TRUE(it->inRange);
    // Moves the view far above the item. The new state arrives with the next frame, so each camera
    // move is followed by one.
    camObject->transform()->setPosition({0, 200, -10});
    frames(1);
    EXPECT_FALSE(it->inRange);
    it->reset(); // the sphere, not the restart, decides
    EXPECT_FALSE(it->inRange);
    camObject->transform()->setPosition({0, 0, -10});
    frames(1);
    EXPECT_TRUE(it->inRange);
    // Without a sphere a restart puts the item back in range.
    LevelItem* plain = item("plain");
    // An item without a sphere has nothing that would bring it back after a restart, so reset
    // itself has to do it.
    plain->setOutOfRange();
    plain->reset();
    EXPECT_TRUE(plain->inRange);
}

// Records what its level item asks of it.
class ControlProbe : public engine::Behaviour,
                     public ISpeedControl,
                     public IColorControl,
                     public IFadeControl {
public:
    std::vector<std::string> calls;
    void reset() override { calls.push_back("reset"); }
    void resetFromContinue() override { calls.push_back("continue"); }
    void advanceByTime(float) override {}
    void setSpeed(float s) override { calls.push_back("speed " + std::to_string(int(s))); }
    void setReverseSpeed(bool) override {}
    void enableManualUpdate(engine::Transform*) override {}
    void performManualUpdate() override {}
    float getHierarchyScore() override { return 0; }
    void updateColor() override { calls.push_back("color"); }
    void setAlpha(float a) override { calls.push_back("alpha " + std::to_string(int(a * 10))); }
};

// Counts the calls that the static pauseAll and unpauseAll make through the virtual methods.
class PausingItem : public LevelItem {
public:
    int pauses = 0, unpauses = 0;
    void pauseItem() override { ++pauses; }
    void unpauseItem() override { ++unpauses; }
};

TEST_F(LevelItemTest, TheWholeActiveListIsResetContinuedRecolouredAndPausedAtOnce) {
    LevelItem* a = item("a");
    auto* probeA = GameObject::create("probe", a->transform())->addComponent<ControlProbe>();
    auto* b = GameObject::create("b")->addComponent<PausingItem>();
    auto* probeB = GameObject::create("probe", b->transform())->addComponent<ControlProbe>();
    LevelItem* gone = item("gone");
    auto* probeGone = GameObject::create("probe", gone->transform())->addComponent<ControlProbe>();
    frames(1); // the controls are gathered at the first frame
    // Disabled after its controls were gathered, so its probe stays silent because the item has
    // left the list, not because the probe was never found.
    gone->gameObject()->setActive(false);
    // The first frame may already have called the probes, and those records would spoil the
    // comparison.
    for (auto* p : {probeA, probeB, probeGone})
        p->calls.clear();
    LevelItem::resetAll();
    LevelItem::resetAllOnContinue();
    LevelItem::updateAllColors();
    LevelItem::pauseAll();
    LevelItem::unpauseAll();
    // No "reset" is among these records: the list-wide calls do not reach a control's own reset().
    // Further down, resetAnimations does.
    const std::vector<std::string> expected{"alpha 10", "color", "continue", "color"};
    EXPECT_EQ(probeA->calls, expected);
    EXPECT_EQ(probeB->calls, expected);
    EXPECT_TRUE(probeGone->calls.empty());
    EXPECT_EQ(b->pauses, 1);
    EXPECT_EQ(b->unpauses, 1);
    probeA->calls.clear();
    a->setSpeed(-3);
    a->resetAnimations();
    a->setAlpha(0.5f);
    EXPECT_EQ(probeA->calls, (std::vector<std::string>{"speed -3", "reset", "alpha 5"}));
}

// Logs false for leaving the range and true for entering it, in order.
class RangeProbe : public engine::Behaviour, public IRangeControl {
public:
    std::vector<bool> calls;
    void setOutOfRange() override { calls.push_back(false); }
    void setInRange() override { calls.push_back(true); }
};

TEST_F(LevelItemTest, RangeSwitchesTheControlsAndColouredPartsBelowTheItem) {
    LevelItem* it = item("it");
    GameObject* partObject = GameObject::create("part", it->transform());
    // The collider belongs to the coloured part and goes on and off with it, so a part out of
    // range takes no contacts.
    auto* box = partObject->addComponent<engine::BoxCollider2D>();
    auto* part = partObject->addComponent<ColorObstacle>();
    part->colorType = ColorModel::Preset::Blue;
    GameObject* hidden = GameObject::create("hidden", it->transform());
    auto* probe = hidden->addComponent<RangeProbe>();
    hidden->setActive(false); // inactive controls are switched too
    frames(1);
    it->setOutOfRange();
    EXPECT_FALSE(it->inRange);
    EXPECT_FALSE(part->rangeEnabled);
    EXPECT_FALSE(box->enabled());
    it->setInRange();
    EXPECT_TRUE(it->inRange);
    EXPECT_TRUE(part->rangeEnabled);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(probe->calls, (std::vector<bool>{false, true}));
}

// The range controls are looked up once, not at every band test; an item switched before its first
// frame, when it had none yet, looks again at that frame for what its template has given it since.
TEST_F(LevelItemTest, RangeControlsFoundEmptyBeforeTheFirstFrameAreLookedUpAgainThere) {
    LevelItem* it = item("it");
    // The band 100 to 200 is far from the item at 0, so this switches it out and looks up its
    // controls while it has none.
    it->checkVisibleBounds(nullptr, {100, 200}, 0);
    EXPECT_FALSE(it->inRange);
    auto* probe = GameObject::create("late", it->transform())->addComponent<RangeProbe>();
    frames(1);
    it->checkVisibleBounds(nullptr, {-1, 1}, 0);
    it->checkVisibleBounds(nullptr, {100, 200}, 0);
    // The switch made before the probe existed is not repeated for it: the log holds just the two
    // changes after the first frame.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST_F(LevelItemTest, APartitionedModeLeavesRangeToThePartition) {
    auto* manager = GameObject::create("partition")->addComponent<SpatialPartitionManager>();
    EXPECT_EQ(SpatialPartitionManager::Singleton.get(), manager);
    EXPECT_FALSE(manager->isSpatialPartitioningOn) << "the mode in force has no entry";
    // The entry for the active mode has to be in place before OnModeChange, which looks the mode
    // up and turns the partitioning on or off by it.
    manager->QuadTreeConfig.ModeParamaters = {{AppModel::ActiveMode(), true, false}};
    manager->OnModeChange(AppModel::ActiveMode());
    ASSERT_TRUE(manager->isSpatialPartitioningOn);
    LevelItem* it = item("it");
    it->setOutOfRange();
    // The band is far from the item, yet the call puts it back in range. With the partition in
    // charge, the band test no longer decides and must not leave an item switched off.
    it->checkVisibleBounds(nullptr, {100, 200}, 0);
    EXPECT_TRUE(it->inRange);
    // A mode that asks for the old handling keeps the item's own range work.
    manager->ModeParamaters.bDefaultToOriginalSettings = true;
    it->checkVisibleBounds(nullptr, {100, 200}, 0);
    EXPECT_FALSE(it->inRange);
    // Without a partition manager the item handles its range itself.
    engine::destroyImmediate(manager->gameObject());
    EXPECT_FALSE(SpatialPartitionManager::Singleton);
    // The item was out of range after the step before, so being in range again shows that its own
    // band test is at work.
    it->checkVisibleBounds(nullptr, {-1, 1}, 0);
    EXPECT_TRUE(it->inRange);
}

TEST_F(LevelItemTest, ThePartitionHoldsTheItemFromTheFrameAfterItIsEnabledUntilItIsDisabled) {
    GameObject* partition = GameObject::create("partition");
    // Kept inactive until its list of trees is filled, so the manager finds both trees when it
    // starts.
    partition->setActive(false);
    auto* items = partition->addComponent<LevelItemQuadTreeManager>();
    auto* parts = partition->addComponent<ColorObstacleQuadTreeManager>();
    auto* manager = partition->addComponent<SpatialPartitionManager>();
    manager->QuadTreeManagers = {items, parts};
    partition->setActive(true);
    ASSERT_EQ(SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle), parts);
    // A second manager gives way to the first.
    engine::Ref<SpatialPartitionManager> second =
        GameObject::create("second")->addComponent<SpatialPartitionManager>();
    EXPECT_EQ(SpatialPartitionManager::Singleton.get(), manager);
    LevelItem* it = item("it");
    GameObject::create("a", it->transform())->addComponent<ColorObstacle>();
    GameObject::create("b", it->transform())->addComponent<ColorObstacle>();
    EXPECT_TRUE(items->storedDTOs.empty());
    // Being enabled does not put the item into the tree at once; the store is still empty above
    // and filled after these frames.
    frames(2);
    EXPECT_FALSE(second);
    ASSERT_EQ(items->storedDTOs.size(), 1u);
    EXPECT_EQ(items->storedDTOs[0].levelItem.get(), it);
    EXPECT_EQ(items->storedDTOs[0].GetData<LevelItem>(), it);
    // Each coloured part below the item has its own entry, prepared here but not stored in the
    // parts tree until the item becomes visible.
    ASSERT_EQ(it->ColorObstacleDTOs.size(), 2u);
    it->QuadTreeOnBecameVisible();
    it->QuadTreeOnBecameVisible(); // once only
    // Two entries and not four: switcher remembers that the parts are already stored, so a second
    // call adds nothing.
    EXPECT_EQ(parts->storedDTOs.size(), 2u);
    EXPECT_TRUE(it->switcher);
    it->QuadTreeOnBecameInvisible();
    EXPECT_TRUE(parts->storedDTOs.empty());
    EXPECT_FALSE(it->switcher);
    // The parts are stored once more so that disabling has to clear both trees: the item's own
    // entry and those of its parts.
    it->QuadTreeOnBecameVisible();
    it->gameObject()->setActive(false);
    EXPECT_TRUE(items->storedDTOs.empty());
    EXPECT_TRUE(parts->storedDTOs.empty());
}

// Contacts reach the item only through a collider that is told to forward them.
class RecordingItem : public LevelItem {
public:
    std::vector<std::string> log;
    // The object logged is the part of the item that was hit, not the ball.
    void collisionEnter(const engine::Collision2D&, GameObject* obj) override {
        log.push_back("hit:" + obj->name());
    }
    // Logs the foreign collider first and the item's own second, so a swapped pair would show in
    // the text.
    void triggerEnter(engine::Collider2D* coll, engine::Collider2D* own) override {
        log.push_back("enter:" + coll->gameObject()->name() + ">" + own->gameObject()->name());
    }
};

TEST_F(LevelItemTest, ItemCollidersForwardContactsOnlyWhenTold) {
    auto* parentItem = GameObject::create("item")->addComponent<RecordingItem>();
    // Builds one collider below the item. The forward flag becomes overrideBallTriggers, which
    // decides whether contacts are passed on to the parent.
    auto part = [&](const char* name, Vec2 at, bool trigger, bool forward) {
        GameObject* go = GameObject::create(name, parentItem->transform());
        go->transform()->setPosition({at.x, at.y, 0});
        auto* box = go->addComponent<engine::BoxCollider2D>();
        box->setSize({4, 0.5f});
        box->setIsTrigger(trigger);
        auto* ic = go->addComponent<LevelItemCollider>();
        ic->parent = parentItem;
        ic->overrideBallTriggers = forward;
    };
    // The parts lie 10 apart and are 4 wide, so each ball meets just the part below it. The third
    // is a floor like the first but without forwarding.
    part("floor", {0, -2}, false, true);
    part("zone", {10, 0}, true, true);
    part("quiet-floor", {20, -2}, false, false);
    auto drop = [&](const char* name, Vec2 at) {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition({at.x, at.y, 0});
        go->addComponent<engine::Rigidbody2D>();
        go->addComponent<engine::CircleCollider2D>()->setRadius(0.25f);
    };
    drop("ball-a", {0, 0});
    drop("ball-b", {10, 1});
    drop("ball-c", {20, 0});
    // Runs 90 frames of 0.02, which is 1.8 seconds of falling and enough for the balls to reach
    // their parts.
    for (int i = 0; i < 90; ++i)
        engine::Application::frame(0.02f);
    // The order follows the fall: ball-b touches its zone after 0.5, from 1 down to the zone's top
    // at 0.25 plus the radius, while ball-a has 1.5 to go. The contact of ball-c with the quiet
    // floor leaves no record.
    EXPECT_EQ(parentItem->log, (std::vector<std::string>{"enter:ball-b>zone", "hit:floor"}));
}

} // namespace

namespace {

TEST_F(LevelItemTest, TheLayoutDecidesWhetherAnItemSitsOnItsBottomEdge) {
    // A stack that answers yes for any item, so the result can come from nowhere but the layout.
    struct BottomPivots : LevelLayoutDelegateStackVert {
        bool usesBottomPivot(LevelItem*) override { return true; }
    };
    LevelItem* it = item("a");
    EXPECT_FALSE(it->useBottomPivot()) << "no layout model";
    auto* model = GameObject::create("layout")->addComponent<LevelLayoutModel>();
    // Gives the new model a frame to start before Instance is read.
    frames(1);
    ASSERT_EQ(LevelLayoutModel::Instance.get(), model);
    model->setLayoutDelegate(std::make_shared<LevelLayoutDelegateStackVert>());
    EXPECT_FALSE(it->useBottomPivot());
    // Exchanging the delegate changes the item's answer at once, so the item must ask the layout
    // on each call and not keep an earlier reply.
    model->setLayoutDelegate(std::make_shared<BottomPivots>());
    EXPECT_TRUE(it->useBottomPivot());
}

} // namespace
