#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "levels/Collectible.h"
#include "levels/ICollideGameDelegate.h"
#include "levels/LevelItem.h"
#include "obstacles/AnimAutoColorCycle.h"

// A brick of the brick-breaking modes: breakable, a wall, or shielded until its shield breaks. It
// counts the hits the mode gives it, shows a crack image per hit and reports every ball contact to
// the mode behind its collision delegate; the mode decides what a hit does.
class LevelItemBrick : public LevelItem {
public:
    engine::Ref<ICollideGameDelegate> gameDelegate;
    engine::Ref<engine::SpriteRenderer> sprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    // Image shown after n hits: breakSprites[n].
    std::vector<std::shared_ptr<engine::Sprite>> breakSprites;
    engine::Ref<engine::GameObject> unhideWhenBroken;
    int32_t hitsMax = 4;
    int32_t hitsTaken = 0;
    bool forcePowerup = false;
    // Kinds a drop is chosen from; empty means any.
    std::vector<Collectible::Type> limitPowerupTypes;
    ColorModel::Preset colorType = ColorModel::Preset::Blue;
    // A wall: never damaged, never cracked, never tinted.
    bool isBoundary = false;
    // A breakable brick that also counts as a wall for ball contacts.
    bool isInternalBoundary = false;
    bool isShieldedBrick = false;
    bool shieldBroken = false;
    engine::Ref<engine::SpriteRenderer> shield;
    // Explodes a moment after a plain ball breaks it; the mode times it.
    bool isBombBrick = false;
    // The brick's flashing; a lit bomb brick flashes fast until it blows.
    engine::Ref<AnimAutoColorCycle> colorCycler;
    // The cycler's timing as authored, taken when the brick comes into play, so a reset undoes the
    // fast flash of a lit bomb.
    float cyclerDefaultBlendTime = 0.6f;
    float cyclerDefaultSolidTime = 0.1f;

    // The brick mode that takes every brick given no receiver of its own; set by that mode while it
    // runs.
    static inline engine::Ref<ICollideGameDelegate> BrickModeDelegate;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("sprite", &LevelItemBrick::sprite);
        f("sprites", &LevelItemBrick::sprites);
        f("breakSprites", &LevelItemBrick::breakSprites);
        f("unhideWhenBroken", &LevelItemBrick::unhideWhenBroken);
        f("hitsMax", &LevelItemBrick::hitsMax);
        f("forcePowerup", &LevelItemBrick::forcePowerup);
        f("colorType", &LevelItemBrick::colorType);
        f("isBoundary", &LevelItemBrick::isBoundary);
        f("isInternalBoundary", &LevelItemBrick::isInternalBoundary);
        f("isShieldedBrick", &LevelItemBrick::isShieldedBrick);
        f("shield", &LevelItemBrick::shield);
        f("isBombBrick", &LevelItemBrick::isBombBrick);
        f("colorCycler", &LevelItemBrick::colorCycler);
    }

    void onEnable() override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void startInstance() override;
    // The given receiver; with none, the running brick mode when there is one, else unchanged.
    void setupDelegate(ICollideGameDelegate* newDel);
    // setupDelegate on every brick in play.
    static void setAllDelegates(ICollideGameDelegate* newDel);
    // A solid contact: a ball reports a boundary hit on walls and inner walls, else a brick hit.
    void collisionEnter(const engine::Collision2D& coll, engine::GameObject* obj) override;

    bool isShielded() const { return isShieldedBrick && !shieldBroken; }
    bool hasBeenDestroyed() const { return hitsTaken >= hitsMax; }
    ColorModel::Preset getColorType() const { return colorType; }

    // A new ball contact: walls report a boundary hit only; other bricks report a boundary hit when
    // internal walls, the damage when the ball carries a damage model, then the brick hit.
    void ballHitTrigger(IColorBall* ball);
    // Counts a hit; answers whether the brick is now broken. An unbroken shield ignores hits and a
    // wall never breaks.
    bool addHit(bool forceKill, int32_t damage);
    void breakShield();
    void resetShield();
    // The cycler back to its authored timing, restarted.
    void resetCycler();
    // A bomb brick the ball has lit flashes fast until the mode blows it.
    void bombBrickBrokenByBall();
    // Hits to the maximum and the sprites off; the mode calls it when it breaks the brick.
    void forceKill();
    void resetContacts();
    void reset() override;
    // Its images in its own colour of the present palette; walls keep their own look.
    void updateColors() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    engine::Vec3 getBrickPosition() const;
    // The brick on the object or in its children, else in its parents.
    static LevelItemBrick* getBrick(engine::GameObject* go);

    void setAllSpriteImages(const std::shared_ptr<engine::Sprite>& image);
    void enableAllSprites();
    void disableAllSprites();

    // The level file stores each kind as its number + 1 in up to four slots, up to the last positive
    // one; an empty slot before it stays in the list as -1, which drops nothing. No positive slot
    // means any kind.
    static std::vector<Collectible::Type> decodePowerupVector(engine::Vec4 v);
    static engine::Vec4 encodePowerupVector(const std::vector<Collectible::Type>& kinds);

private:
    template <class Fn> void forEachSprite(Fn fn);
    void restartCycler(float solid, float blend);
};
