#pragma once
#include <vector>

#include "modes/cruise/GameModeControllerVerticalConstantMotion.h"
#include "modes/defender/BulletSettings.h"
#include "modes/defender/IBulletCollideGameDelegate.h"

// The vertical shooter: the ball cruises up through the level's enemies, steered by dragging, and
// fires its guns while the finger is down. Destroyed enemies may drop stars, with a chance that
// rises after every miss. A boss stops the cruise until it is destroyed.
class GameModeControllerDefender : public GameModeControllerVerticalConstantMotion,
                                   public IManagedLateUpdate,
                                   public IBulletCollideGameDelegate {
public:
    // The running shooter, through which enemies reach their pool and the ball.
    static inline engine::Ref<GameModeControllerDefender> instance;

    BulletSettings mainFiringSettings;
    engine::Vec2 multiBrickAudioDelays{0.05f, 0.2f};
    engine::Ref<engine::GameObject> brickBreakPrefab;
    bool recolorBrickBreak = true;
    engine::Ref<engine::GameObject> fallingStarPrefab;
    float percentChanceToDropStarBase = 20.0f;
    float currPercentChanceForStar = 0.0f;
    // Power-up drop chance in percent at the start and the end of the ramp.
    engine::Vec2 powerupChance{0.0f, 10.0f};
    float powerupChanceRampTime = 60.0f;
    float lastPowerupTime = 0.0f;
    bool ballShouldMove = true;
    // Enemies reported destroyed this frame.
    std::vector<LevelItemEnemy*> killEnemies;

    template <class F> static void fields(F& f) {
        GameModeControllerVerticalConstantMotion::fields(f);
        f("mainFiringSettings", &GameModeControllerDefender::mainFiringSettings);
        f("multiBrickAudioDelays", &GameModeControllerDefender::multiBrickAudioDelays);
        f("brickBreakPrefab", &GameModeControllerDefender::brickBreakPrefab);
        f("recolorBrickBreak", &GameModeControllerDefender::recolorBrickBreak);
        f("fallingStarPrefab", &GameModeControllerDefender::fallingStarPrefab);
        f("percentChanceToDropStarBase", &GameModeControllerDefender::percentChanceToDropStarBase);
        f("powerupChance", &GameModeControllerDefender::powerupChance);
        f("powerupChanceRampTime", &GameModeControllerDefender::powerupChanceRampTime);
    }

    void onEnable() override;
    void onDisable() override;

    void init() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void ManagedUpdate() override;
    void ManagedLateUpdate() override;

    void bulletHitEnemy(ColorProjectile* projectile, LevelItemEnemy* enemy, bool overrideKill) override;
    void enemyDamaged(LevelItemEnemy* enemy, ObstacleDamageModel* dmg) override;
    void enemyDestroyed(LevelItemEnemy* enemy) override;
    void enemyFired(LevelItemEnemy* enemy, BulletSettings::BulletType bulletType) override {}

    // An active instance from the mode's pool; none without a template.
    engine::GameObject* spawnPooled(const engine::GameObject* prefab);
    // One shot of the settings from the ball.
    void fireBullet(BulletSettings& settings);
    // The power-up drop chance now, percent.
    float currentPowerupChance() const;
    // Star and power-up drops of a destroyed enemy; answers whether a star was dropped.
    bool spawnStuffFromEnemy(LevelItemEnemy* enemy, bool canDropRandom);
    void dropStar(engine::Vec3 pos);
    // Holds or resumes the cruise (a boss waits ahead).
    void setBallMoving(bool moving);
    bool fingerDown = false;
};
