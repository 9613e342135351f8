/*
 * Checks how bricks and platformer blocks take hits, show cracks, lose shields and come back after
 * a reset, and how a brick reads its settings from a layout entry. The hit tests are tables: each
 * row builds a fresh item, sends it a list of hits through addHit(), and compares the last answer,
 * the count and the image shown. addHit() only reports that an item broke; hiding it is a separate
 * forceKill(), and reset() undoes both. The remaining tests cover the packing of powerup kinds
 * into a four-number vector and the grid delegate, which behaves differently in play and in the
 * editor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelLayoutDelegateGrid.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec3;
using engine::Vec4;
using Type = Collectible::Type;

class BrickGridTest : public testsupport::EngineTest {
protected:
    // Builds a brick with its image and its shield on separate child objects, so that either can
    // be hidden without touching the brick's own object.
    LevelItemBrick* brick(int images = 4) {
        engine::GameObject* go = engine::GameObject::create("brick");
        engine::GameObject* art = engine::GameObject::create("art");
        art->transform()->setParent(go->transform());
        auto* b = go->addComponent<LevelItemBrick>();
        b->sprite = art->addComponent<engine::SpriteRenderer>();
        for (int i = 0; i < images; ++i)
            b->breakSprites.push_back(std::make_shared<engine::Sprite>());
        engine::GameObject* shield = engine::GameObject::create("shield");
        shield->transform()->setParent(go->transform());
        b->shield = shield->addComponent<engine::SpriteRenderer>();
        // Comes last because it needs the images and the shield in place; afterwards the brick
        // shows image 0.
        b->resetContacts();
        return b;
    }
    // Finds the image by pointer identity. Every break sprite is a separate object, so at most one
    // index matches, and -1 means that the renderer shows none of them.
    int imageShown(LevelItemBrick* b) const {
        for (size_t i = 0; i < b->breakSprites.size(); ++i)
            if (b->sprite->sprite == b->breakSprites[i])
                return static_cast<int>(i);
        return -1;
    }
};

// A sequence of hits on one brick: whether the last broke it, the hits counted and the crack shown.
TEST_F(BrickGridTest, HitsCountTowardTheBreakUnlessAShieldOrAWallStopsThem) {
    struct Hit {
        bool forceKill;
        int damage;
    };
    struct Case {
        const char* what;
        bool boundary, shielded;
        int images;
        std::vector<Hit> hits;
        bool broken;
        int hitsTaken, image;
    };
    // A brick breaks at 4 hits, however many images it has. A kill or a large damage brings the
    // count to 4 at once, while a wall goes on adding: 99 + 1 = 100. The breaking hit leaves the
    // image alone, so three plain hits and a fourth end on image 3, and an immediate kill ends on
    // image 0. With 2 images the second hit would ask for index 2 and stays at 1.
    const Case cases[] = {
        {"one plain hit cracks", false, false, 4, {{false, 1}}, false, 1, 1},
        {"three plain hits", false, false, 4, {{false, 1}, {false, 1}, {false, 1}}, false, 3, 3},
        {"the fourth breaks", false, false, 4, {{false, 1}, {false, 1}, {false, 1}, {false, 1}}, true, 4, 3},
        {"the brick's colour breaks at once", false, false, 4, {{true, 1}}, true, 4, 0},
        {"a blast's damage breaks", false, false, 4, {{false, 99}}, true, 4, 0},
        {"a wall never breaks", true, false, 4, {{true, 99}, {false, 1}}, false, 100, 0},
        {"a shield ignores even a kill", false, true, 4, {{true, 99}}, false, 0, 0},
        {"more hits than images keep the last", false, false, 2, {{false, 1}, {false, 1}}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelItemBrick* b = brick(c.images);
        b->isBoundary = c.boundary;
        b->isShieldedBrick = c.shielded;
        // Repeated because the wall and shield flags were set after brick() had already reset the
        // contacts.
        b->resetContacts();
        // Only the answer to the last hit survives the loop, so a row that expects a break has to
        // put the breaking hit at the end.
        bool broken = false;
        for (const Hit& h : c.hits)
            broken = b->addHit(h.forceKill, h.damage);
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(b->hitsTaken, c.hitsTaken);
        EXPECT_EQ(imageShown(b), c.image);
    }
}

// The platformer blocks count hits the same way; an unbreakable one counts but never breaks or cracks.
TEST_F(BrickGridTest, BlocksCountHitsToTheirMaximumAndAnUnbreakableOneNeverBreaks) {
    struct Hit {
        bool forceKill;
        int damage;
    };
    struct Case {
        const char* what;
        int hitsMax;
        bool unbreakable;
        int images;
        std::vector<Hit> hits;
        bool broken;
        int hitsTaken, image;
    };
    // Here the limit is hitsMax, and a kill adds just its own damage: with damage 0 the block
    // breaks with a count of 0, where a brick's kill would fill the count. The unbreakable row
    // adds 1 + 1 + 5 = 7, far past its limit of 1, and still answers false. The row without images
    // expects -1, as there is nothing to show.
    const Case cases[] = {
        {"the default breaks at the first hit", 1, false, 0, {{false, 1}}, true, 1, -1},
        {"one hit of three cracks once", 3, false, 3, {{false, 1}}, false, 1, 1},
        {"two hits of three crack twice", 3, false, 3, {{false, 1}, {false, 1}}, false, 2, 2},
        {"the third breaks", 3, false, 3, {{false, 1}, {false, 1}, {false, 1}}, true, 3, 2},
        {"a kill of no damage breaks and counts nothing", 3, false, 3, {{true, 0}}, true, 0, 0},
        {"unbreakable counts but holds", 1, true, 3, {{false, 1}, {false, 1}, {true, 5}}, false, 7, 0},
        {"more hits than images keep the last", 4, false, 2, {{false, 1}, {false, 1}}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = engine::GameObject::create("block");
        engine::GameObject* art = engine::GameObject::create("art");
        art->transform()->setParent(go->transform());
        auto* b = go->addComponent<LevelItemPlatformerBlock>();
        b->sprite = art->addComponent<engine::SpriteRenderer>();
        for (int i = 0; i < c.images; ++i)
            b->breakSprites.push_back(std::make_shared<engine::Sprite>());
        b->hitsMax = c.hitsMax;
        b->isUnbreakable = c.unbreakable;
        // An unbreakable block keeps the image it was given.
        if (c.images > 0)
            b->sprite->sprite = b->breakSprites[0];
        b->resetContacts();
        bool broken = false;
        for (const Hit& h : c.hits)
            broken = b->addHit(h.forceKill, h.damage);
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(b->hitsTaken, c.hitsTaken);
        int image = -1;
        for (size_t i = 0; i < b->breakSprites.size(); ++i)
            if (b->sprite->sprite == b->breakSprites[i])
                image = static_cast<int>(i);
        EXPECT_EQ(image, c.image);
        // Hiding is the caller's business, and it hides even an unbreakable block.
        EXPECT_TRUE(art->activeSelf());
        // Called for every row, including those that never broke, because hiding does not depend
        // on the hit count.
        b->forceKill();
        EXPECT_FALSE(art->activeSelf());
        EXPECT_EQ(b->hitsTaken, c.hitsTaken) << "a kill leaves the count";
        b->reset();
        EXPECT_TRUE(art->activeSelf());
        EXPECT_EQ(b->hitsTaken, 0);
    }
}

// A new attempt repaints a brick and a platformer block in their own colours: the item's reset
// recolours through the kind's own painting.
TEST_F(BrickGridTest, AResetRepaintsBricksAndBlocksInTheirOwnColours) {
    // A colour that neither preset is expected to give, so the checks pass only if reset() really
    // paints.
    const engine::Color stale{0.1f, 0.2f, 0.3f, 1.0f};
    LevelItemBrick* b = brick();
    b->colorType = ColorModel::Preset::Gold;
    b->sprite->color = stale;
    b->reset();
    EXPECT_EQ(b->sprite->color.r, ColorModel::getColor(ColorModel::Preset::Gold, false).r);
    EXPECT_EQ(b->sprite->color.g, ColorModel::getColor(ColorModel::Preset::Gold, false).g);

    engine::GameObject* go = engine::GameObject::create("block");
    auto* block = go->addComponent<LevelItemPlatformerBlock>();
    // This block gets no break images, so reset() also has to work with an empty list.
    block->sprite =
        engine::GameObject::create("art", go->transform())->addComponent<engine::SpriteRenderer>();
    // A block takes its colour from endlessForceSwitch, whereas the brick above takes it from
    // colorType.
    block->endlessForceSwitch = ColorModel::Preset::Pink;
    block->sprite->color = stale;
    block->reset();
    EXPECT_EQ(block->sprite->color.r, ColorModel::getColor(ColorModel::Preset::Pink).r);
    EXPECT_EQ(block->sprite->color.g, ColorModel::getColor(ColorModel::Preset::Pink).g);
}

TEST_F(BrickGridTest, AShieldHoldsUntilBrokenThenTheBrickCountsAndAResetRestoresAll) {
    LevelItemBrick* b = brick();
    b->isShieldedBrick = true;
    EXPECT_FALSE(b->addHit(true, 99));
    // The same hit is sent before and after this call, so the shield alone accounts for the
    // different answers.
    b->breakShield();
    EXPECT_FALSE(b->shield->gameObject()->activeSelf());
    EXPECT_TRUE(b->addHit(true, 99));
    // The break was only reported so far. This call marks the brick destroyed and turns off its
    // renderer, where a platformer block has its whole art object deactivated.
    b->forceKill();
    EXPECT_TRUE(b->hasBeenDestroyed());
    EXPECT_FALSE(b->sprite->enabled());

    // One reset has to bring back the shield, the count, the renderer and the first image, since
    // the brick is used again for the next attempt.
    b->reset();
    EXPECT_TRUE(b->isShielded());
    EXPECT_TRUE(b->shield->gameObject()->activeSelf());
    EXPECT_EQ(b->hitsTaken, 0);
    EXPECT_TRUE(b->sprite->enabled());
    EXPECT_EQ(imageShown(b), 0);
}

// Kinds are stored as number + 1 up to the last positive slot; an empty slot before it stays as -1,
// which names no kind and drops nothing.
TEST_F(BrickGridTest, PowerupVectorsDecodeUpToTheLastUsedSlotAndKeepEmptyOnesBeforeIt) {
    // An empty slot is stored as 0, and taking 1 off gives -1.
    const Type none = static_cast<Type>(-1);
    struct Case {
        Vec4 stored;
        std::vector<Type> kinds;
    };
    // Decoding stops after the last positive slot. {6, 0, 0, 23} keeps its two empty slots because
    // the fourth is used, giving 5, -1, -1, 22. In {9, -2, 0, 0} the first slot is the last
    // positive one, so the -2 is dropped, but in {-3, 8, 9, 10} the negative comes earlier and
    // stays as -4. With no positive slot the list is empty. A number far too large, such as 1e30,
    // comes out as 65535.
    const Case cases[] = {
        {{12, 0, 0, 0}, {Type::BrickPowerupSpike}},
        {{0, 15, 0, 0}, {none, Type::BrickPowerupRocket}},
        {{0, 0, 0, 0}, {}},
        {{2.5f, 0, 0, 0}, {Type::Star}},
        {{3.5f, 0, 0, 0}, {Type::LaunchNode}},
        {{6, 0, 0, 23}, {Type::BrickPowerupGrow, none, none, Type::BrickPowerupBomb}},
        {{-3, 8, 9, 10},
         {static_cast<Type>(-4), Type::BrickPowerupFast, Type::BrickPowerupSlow,
          Type::BrickPowerupMultiball}},
        {{9, -2, 0, 0}, {Type::BrickPowerupSlow}},
        {{-1, -1, -1, -1}, {}},
        {{0, 0, 1e30f, 0}, {none, none, static_cast<Type>(65535)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stored.x << "," << c.stored.y << "," << c.stored.z << "," << c.stored.w);
        EXPECT_EQ(LevelItemBrick::decodePowerupVector(c.stored), c.kinds);
    }
    // Every list the editor writes reads back the same.
    for (const std::vector<Type>& kinds :
         std::vector<std::vector<Type>>{{},
                                        {Type::BrickPowerupRocket},
                                        {none, Type::BrickPowerupRocket},
                                        {Type::BrickPowerupGrow, none, none, Type::BrickPowerupBomb}})
        EXPECT_EQ(LevelItemBrick::decodePowerupVector(LevelItemBrick::encodePowerupVector(kinds)), kinds);
}

TEST_F(BrickGridTest, AnEntrySetsTheBricksColourAndDropsButOnlyPlayColoursTint) {
    LevelItemBrick* b = brick();
    LevelLayoutLoader::ObstacleEntry entry;
    entry.forceColor = ColorModel::Preset::Pink;
    entry.forcePowerup = true;
    // 15 in the first slot decodes to kind 14, the rocket, and the three zeros after it add
    // nothing.
    entry.powerupArray = Vec4{15, 0, 0, 0};
    entry.pos = Vec3{1.5f, 2.25f, 0.0f};
    b->updateFromEntry(&entry);
    EXPECT_EQ(b->colorType, ColorModel::Preset::Pink);
    EXPECT_TRUE(b->forcePowerup);
    EXPECT_EQ(b->limitPowerupTypes, std::vector<Type>{Type::BrickPowerupRocket});
    EXPECT_EQ(b->getBrickPosition(), (Vec3{1.5f, 2.25f, 0.0f}));

    // Assigning {} clears every field of the first entry, so the Pink checked below can only be
    // what the brick itself kept.
    entry = {};
    entry.forceColor = ColorModel::Preset::Random;
    b->updateFromEntry(&entry);
    EXPECT_EQ(b->colorType, ColorModel::Preset::Pink) << "a random preset is not a brick colour";
}

TEST_F(BrickGridTest, TheGridKeepsItemsWhereTheFilePutThemAndSnapsOnlyInTheEditor) {
    LevelLayoutDelegateGrid grid;
    grid.init(false);
    engine::GameObject* go = engine::GameObject::create("item");
    auto* item = go->addComponent<LevelItem>();
    item->size = 3.0f;
    go->transform()->setPosition({0.26f, 3.04f, 0.0f});
    // A marker far from the item's position, so that any write to startPos during play would show.
    item->startPos = {9, 9, 9};
    grid.placeNextItem(item, {}, 0, 1);
    EXPECT_EQ(go->transform()->position(), (Vec3{0.26f, 3.04f, 0.0f}));
    EXPECT_EQ(item->startPos, (Vec3{9, 9, 9})) << "play records nothing";
    EXPECT_FALSE(grid.checkOutOfRangeObstacles());
    // The grid has to answer without an item, as null is passed here.
    EXPECT_FALSE(grid.readyForNewEndlessItem(nullptr));
    EXPECT_TRUE(grid.forceSavePos());

    // In editor mode the same call records the item's position, snapped to tenths, and its scale:
    // 0.26 becomes 0.3 and 3.04 becomes 3.0. The snapped values go into startPos only, and the
    // transform keeps the exact ones.
    grid.init(true);
    go->transform()->setLocalScale({2, 2, 1});
    grid.placeNextItem(item, {}, 0, 1);
    EXPECT_NEAR(item->startPos.x, 0.3f, 1e-5f);
    EXPECT_NEAR(item->startPos.y, 3.0f, 1e-5f);
    EXPECT_EQ(item->startScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(go->transform()->position(), (Vec3{0.26f, 3.04f, 0.0f})) << "the item itself is not moved";

    // The axes differ: x and y snap to tenths, z to whole numbers. A z of 2.5 lies midway between
    // 2 and 3 and goes to 2.
    const Vec3 snapped = grid.getGridPosition({0.26f, 0.04f, 2.5f});
    EXPECT_NEAR(snapped.x, 0.3f, 1e-6f);
    EXPECT_NEAR(snapped.y, 0.0f, 1e-6f);
    EXPECT_EQ(snapped.z, 2.0f) << "halves go to the even neighbour";
}

} // namespace
