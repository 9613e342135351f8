#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "levels/Collectible.h"
#include "levels/IInteractableBlockGameDelegate.h"
#include "levels/LevelItem.h"

// A block of the platformer run that the ball breaks by jumping into it from below. It counts hits,
// shows a crack image per hit, may be unbreakable, may release a collectible, and reports every ball
// contact to the mode, which decides what a contact does.
//
// A block lives inside a run item: it keeps out of the level's active items and spatial index, so the
// level-wide resets and recolourings never reach it; the mode reaches the blocks through ActiveBlocks.
class LevelItemPlatformerBlock : public LevelItem {
public:
    // The blocks in play, in the order they came into play.
    static inline std::vector<LevelItemPlatformerBlock*> ActiveBlocks;

    // Found on the block's object, else in its children, when neither it nor `sprites` is set.
    engine::Ref<engine::SpriteRenderer> sprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    // Image shown after n hits: breakSprites[n].
    std::vector<std::shared_ptr<engine::Sprite>> breakSprites;
    engine::Ref<engine::GameObject> unhideWhenBroken;
    // Collected by the mode collectDelay seconds after the ball hits the block.
    engine::Ref<Collectible> collectOnHit;
    float collectDelay = 0.0f;
    int32_t hitsMax = 1;
    int32_t hitsTaken = 0;
    engine::Ref<IInteractableBlockGameDelegate> gameDelegate;
    ColorModel::Preset colorType = ColorModel::Preset::Blue;
    // Never breaks, never cracks, never tinted.
    bool isUnbreakable = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("sprite", &LevelItemPlatformerBlock::sprite);
        f("sprites", &LevelItemPlatformerBlock::sprites);
        f("breakSprites", &LevelItemPlatformerBlock::breakSprites);
        f("unhideWhenBroken", &LevelItemPlatformerBlock::unhideWhenBroken);
        f("collectOnHit", &LevelItemPlatformerBlock::collectOnHit);
        f("collectDelay", &LevelItemPlatformerBlock::collectDelay);
        f("hitsMax", &LevelItemPlatformerBlock::hitsMax);
        f("colorType", &LevelItemPlatformerBlock::colorType);
        f("isUnbreakable", &LevelItemPlatformerBlock::isUnbreakable);
    }

    ~LevelItemPlatformerBlock() override;

    void onEnable() override;
    void onDisable() override;

    // Every active block reports to newDel; a null delegate changes nothing.
    static void setAllDelegates(IInteractableBlockGameDelegate* newDel);
    static void respawnAll();
    static bool isActiveBlock(const LevelItemPlatformerBlock* block);

    void setupDelegate(IInteractableBlockGameDelegate* newDel);
    void setupSprites();
    void startInstance() override;
    void reset() override;
    void resetContacts();
    void updateColors() override;
    void updateSpriteColor();
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    ColorModel::Preset getColorType() const { return colorType; }

    void collisionEnter(const engine::Collision2D& coll, engine::GameObject* obj) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

    // Counts a hit of damage; answers whether the block is now broken. Hiding a broken block is the
    // caller's business, through forceKill.
    bool addHit(bool forceKill, int32_t damage);
    // The sprites off (the hit count stays as it is).
    void forceKill();
    engine::Vec3 getBlockPosition() const;

    void setAllSpriteImages(const std::shared_ptr<engine::Sprite>& image);
    void setAllSpriteColors(engine::Color color);
    void enableAllSprites();
    void disableAllSprites();

private:
    template <class Fn> void forEachSprite(Fn fn);
    void leaveActiveBlocks();
    void showSprites(bool on);
};
