#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "framework/ColorModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "modes/defender/BulletSettings.h"
#include "obstacles/ITriggeredDelegate.h"

namespace engine {
class SpriteRenderer;
}
class IBulletCollideGameDelegate;
class IGameControllerDelegate;

// A coloured enemy of the shooter: takes hits until its maximum, fires its schedules while allowed,
// may turn to face the ball, and takes its linked objects down with it. An enemy can hold its fire
// until an animation trigger fires it, show objects when triggered and a second stage when broken.
class LevelItemEnemy : public LevelItem, public ITriggeredDelegate {
public:
    enum class SpriteFacingDirection : int32_t { Up = 270, Down = 90, Left = 180, Right = 0 };

    // Enemies that became active at least once and still exist, and those active now.
    static inline std::vector<LevelItemEnemy*> AllEnemies;
    static inline std::vector<LevelItemEnemy*> ActiveEnemies;

    engine::Ref<engine::SpriteRenderer> sprite;
    SpriteFacingDirection spriteFacingDirection = SpriteFacingDirection::Right;
    // Shown when the enemy is destroyed (a wreck, or a second-stage enemy).
    engine::Ref<engine::GameObject> unhideWhenBroken;
    // A reset leaves the sprite hidden (it comes with a trigger or a first stage).
    bool dontActivateOnReset = false;
    // Shown when the enemy is triggered, hidden at a reset.
    std::vector<engine::Ref<engine::GameObject>> unhideWhenTriggered;
    int hitsMax = 4;
    int hitsTaken = 0;
    bool forcePowerup = false;
    // Kinds a drop is chosen from; empty: the mode's random table.
    std::vector<Collectible::Type> limitPowerupTypes;
    bool isInvincibleEnemyObject = false;
    // Part of the scenery: its damage model hurts the ordinary enemies it touches.
    bool isEnvironmentalEnemyObject = false;
    // Holds its fire until an animation trigger fires it.
    bool waitForTrigger = false;
    bool shouldFire = false;
    bool canFire = true;
    std::vector<BulletSettings> bullets;
    bool shouldFacePlayer = false;
    float maxFacingAngle = 75.0f;
    std::vector<engine::Ref<engine::GameObject>> linkedObjects;
    bool isBossEnemy = false;
    ColorModel::Preset colorType = ColorModel::Preset::Blue;
    bool enemyPaused = false;
    IBulletCollideGameDelegate* bulletDelegate = nullptr;
    IGameControllerDelegate* gameDelegate = nullptr;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("sprite", &LevelItemEnemy::sprite);
        f("spriteFacingDirection", &LevelItemEnemy::spriteFacingDirection);
        f("unhideWhenBroken", &LevelItemEnemy::unhideWhenBroken);
        f("dontActivateOnReset", &LevelItemEnemy::dontActivateOnReset);
        f("unhideWhenTriggered", &LevelItemEnemy::unhideWhenTriggered);
        f("hitsMax", &LevelItemEnemy::hitsMax);
        f("forcePowerup", &LevelItemEnemy::forcePowerup);
        f("limitPowerupTypes", &LevelItemEnemy::limitPowerupTypes);
        f("isInvincibleEnemyObject", &LevelItemEnemy::isInvincibleEnemyObject);
        f("isEnvironmentalEnemyObject", &LevelItemEnemy::isEnvironmentalEnemyObject);
        f("waitForTrigger", &LevelItemEnemy::waitForTrigger);
        f("shouldFire", &LevelItemEnemy::shouldFire);
        f("bullets", &LevelItemEnemy::bullets);
        f("shouldFacePlayer", &LevelItemEnemy::shouldFacePlayer);
        f("maxFacingAngle", &LevelItemEnemy::maxFacingAngle);
        f("linkedObjects", &LevelItemEnemy::linkedObjects);
        f("isBossEnemy", &LevelItemEnemy::isBossEnemy);
        f("colorType", &LevelItemEnemy::colorType);
    }

    ~LevelItemEnemy() override;
    void ManagedFixedUpdate() override;
    void enableInstance() override;
    void disableInstance() override;
    void startInstance() override;
    void reset() override;
    void updateColors() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void collisionEnter(const engine::Collision2D& coll, engine::GameObject* obj) override;

    static void setAllDelegates(IBulletCollideGameDelegate* newDel, IGameControllerDelegate* gameDel);
    static void respawnAll();
    void setupDelegate(IBulletCollideGameDelegate* newDel, IGameControllerDelegate* gameDel);
    void resetContacts();
    void updateSpriteColor();
    // Answers whether the hit destroyed the enemy.
    bool addHit(bool forceKill, int damage);
    bool hasBeenDestroyed() const { return hitsTaken >= hitsMax; }
    // Hides the enemy once the mode has counted it destroyed.
    void forceKill();
    void pauseEnemy(bool paused) { enemyPaused = paused; }
    // An animation trigger fired: a standing enemy may fire, and its triggered objects show.
    void doTrigger() override;
    // Enabling is ignored while the enemy still waits for its trigger.
    void enableFiring(bool enabled);
    // The colour, and the forced colour too when asked; the sprite follows.
    void setColorType(ColorModel::Preset color, bool overrideEndlessForceSwitch);
    // Hidden before a continue, the ball having passed it: no sprite, no contacts and no fire until
    // the next reset.
    void disableForContinues();
    bool isHiddenForContinue() const { return hiddenForContinue; }
    // The drop kinds an entry's power-up slots name; slots naming no kind are dropped and said.
    static std::vector<Collectible::Type> decodePowerupKinds(engine::Vec4 slots, const std::string& owner);
    // Template values the enemy cannot work with are corrected and said once.
    void checkSettings();
    // The turn toward a point, degrees about the view axis.
    float facingAngleTo(engine::Vec3 target) const;
    // A tracking shot's turn from straight down toward `to`, overshot by a random lead of up to
    // maxLead degrees and held within maxAngle.
    static float trackingTurn(engine::Vec3 from, engine::Vec3 to, float maxLead, float maxAngle);

private:
    bool hiddenForContinue = false;

    void fire(BulletSettings& settings);
    engine::Routine launchShot(engine::Ref<engine::GameObject> bullet, BulletSettings settings);
    static void setCollidersEnabled(engine::GameObject* bullet, bool enabled);
    void setSpriteShown(bool shown);
    void showBrokenStage();
    // What touched the enemy: a ball's shot, or a damage carrier.
    void contact(engine::GameObject* other);
};
