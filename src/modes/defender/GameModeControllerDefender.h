#pragma once
#include "engine/anim/AnimationCurve.h"
#include <vector>

#include "levels/Collectible.h"
#include "levels/EndlessScheduleEntries.h"
#include "modes/cruise/GameModeControllerVerticalConstantMotion.h"
#include "modes/defender/BulletSettings.h"
#include "modes/defender/IBulletCollideGameDelegate.h"

class AlertDialog;
class ModeAudioModelDefender;
class ObstaclePathMover;
class ObstacleTargetFollow;

// The vertical shooter: the ball cruises up through the level's enemy groups, steered by dragging,
// and fires in one of five styles. Destroyed enemies drop stars, with a chance that rises after every
// miss, and power-ups, with a chance that ramps over the run. Mode-event zones stop, slow or resume
// the cruise; a boss holds it until destroyed.
class GameModeControllerDefender : public GameModeControllerVerticalConstantMotion,
                                   public IManagedLateUpdate,
                                   public IBulletCollideGameDelegate {
public:
    enum class FiringStyle : int32_t {
        SetRate = 0,
        SetRatePlusUnlimitedTap = 1,
        BulletMeter = 2,
        FireRateLimiter = 3,
        BulletOnscreenLimiter = 4,
    };

    // The running shooter, through which enemies reach their pool and the ball.
    static inline engine::Ref<GameModeControllerDefender> instance;

    engine::Ref<ModeAudioModelDefender> audioModel;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    // The star field behind the play: it follows the camera, and its stars drift down at a speed
    // that follows the ball's stops.
    engine::Ref<ObstacleTargetFollow> starfieldFollow;
    engine::Ref<ObstaclePathMover> starfieldPathMover;
    std::vector<EndlessObstacleScheduleEntry> switcherEndlessSchedule;
    engine::Vec2 switcherItemModulusRange{0.0f, 0.0f};
    std::vector<EndlessObstacleScheduleEntry> bossesEndlessSchedule;
    engine::Vec2 bossItemModulusRange{0.0f, 0.0f};
    std::vector<EndlessObstacleScheduleEntry> powerupsEndlessSchedule;
    engine::Vec2 powerupItemModulusRange{0.0f, 0.0f};
    bool ballShouldMove = true;

    // ---- firing ----
    FiringStyle firingStyle = FiringStyle::SetRatePlusUnlimitedTap;
    BulletSettings mainFiringSettings;
    bool overrideFiringTimerOnTap = false;
    int maxBulletsInPool = 3;
    float bulletMeterCurrentValue = 100.0f;
    float bulletMeterMaxValue = 100.0f;
    float bulletMeterValuePerBullet = 100.0f;
    int maxBulletsOnScreen = 4;
    std::vector<MultiShotSettings> multiShotSettings;
    bool multishotShouldDisablePrimaryFire = false;
    // The next firing check fires whatever the timer says (after a kill).
    bool overrideFireTimeDelay = false;

    // ---- drops and power-ups ----
    engine::Vec2 multiBrickAudioDelays{0.05f, 0.2f};
    engine::Ref<engine::GameObject> brickBreakPrefab;
    bool recolorBrickBreak = true;
    engine::Ref<engine::GameObject> fallingStarPrefab;
    float percentChanceToDropStarBase = 20.0f;
    float currPercentChanceForStar = 0.0f;
    engine::Ref<engine::GameObject> highValueStarPrefab;
    std::vector<Collectible::Type> randomPowerups;
    std::vector<float> randomWeights;
    std::vector<Collectible::Type> randomPowerupsCurrent;
    std::vector<float> randomWeightsCurrent;
    engine::Ref<engine::GameObject> laserPowerupPrefab;
    BulletSettings laserSettings;
    engine::Ref<engine::GameObject> multishotPowerupPrefab;
    float multishotTimeoutTime = 10.0f;
    int multishotActiveCount = 0;
    float timeSinceLastMultishotPickup = 0.0f;
    engine::Ref<engine::GameObject> fireSpeedPowerupPrefab;
    std::vector<float> fireSpeedIncreaseSteps;
    float fireSpeedTimeoutTime = 5.0f;
    int fireSpeedCollected = 0;
    float currFireSpeedMultiplyer = 1.0f;
    float timeSinceLastFiresSpeedPickup = 0.0f;
    engine::Ref<engine::GameObject> shieldPowerupPrefab;
    engine::Ref<engine::GameObject> shieldPrefab;
    engine::Ref<engine::GameObject> activeShield;
    engine::Ref<engine::GameObject> rocketPowerupPrefab;
    engine::Ref<engine::GameObject> rocketPrefab;
    engine::Vec3 rocketStartOffset{0.0f, 1.0f, 0.0f};
    engine::Ref<engine::GameObject> multiRocketPowerupPrefab;
    // The rockets of the multi-rocket, in order; the first entry's shortest interval parts them.
    MultiShotSettings multiRocketSettings;
    // Power-up drop chance in percent at the start and the end of the ramp.
    engine::Vec2 powerupChance{0.0f, 10.0f};
    float powerupChanceRampTime = 60.0f;
    // Shapes the ramp when it has keys: the share of the ramp passed is read through it.
    engine::AnimationCurve powerupChanceRamp;
    bool powerupChanceReset = false;
    float lastPowerupTime = 0.0f;
    // Enemies reported destroyed this frame.
    std::vector<LevelItemEnemy*> killEnemies;
    float bricksHitAudioDelay = 0.0f;

    template <class F> static void fields(F& f) {
        GameModeControllerVerticalConstantMotion::fields(f);
        using C = GameModeControllerDefender;
        f("audioModel", &C::audioModel);
        f("forceTutorial", &C::forceTutorial);
        f("modeTutorialPrefab", &C::modeTutorialPrefab);
        f("starfieldFollow", &C::starfieldFollow);
        f("starfieldPathMover", &C::starfieldPathMover);
        f("switcherEndlessSchedule", &C::switcherEndlessSchedule);
        f("switcherItemModulusRange", &C::switcherItemModulusRange);
        f("bossesEndlessSchedule", &C::bossesEndlessSchedule);
        f("bossItemModulusRange", &C::bossItemModulusRange);
        f("powerupsEndlessSchedule", &C::powerupsEndlessSchedule);
        f("powerupItemModulusRange", &C::powerupItemModulusRange);
        f("firingStyle", &C::firingStyle);
        f("mainFiringSettings", &C::mainFiringSettings);
        f("overrideFiringTimerOnTap", &C::overrideFiringTimerOnTap);
        f("maxBulletsInPool", &C::maxBulletsInPool);
        f("maxBulletsOnScreen", &C::maxBulletsOnScreen);
        f("multiShotSettings", &C::multiShotSettings);
        f("multishotShouldDisablePrimaryFire", &C::multishotShouldDisablePrimaryFire);
        f("multiBrickAudioDelays", &C::multiBrickAudioDelays);
        f("brickBreakPrefab", &C::brickBreakPrefab);
        f("recolorBrickBreak", &C::recolorBrickBreak);
        f("fallingStarPrefab", &C::fallingStarPrefab);
        f("percentChanceToDropStarBase", &C::percentChanceToDropStarBase);
        f("highValueStarPrefab", &C::highValueStarPrefab);
        f("randomPowerups", &C::randomPowerups);
        f("randomWeights", &C::randomWeights);
        f("laserPowerupPrefab", &C::laserPowerupPrefab);
        f("laserSettings", &C::laserSettings);
        f("multishotPowerupPrefab", &C::multishotPowerupPrefab);
        f("multishotTimeoutTime", &C::multishotTimeoutTime);
        f("fireSpeedPowerupPrefab", &C::fireSpeedPowerupPrefab);
        f("fireSpeedIncreaseSteps", &C::fireSpeedIncreaseSteps);
        f("fireSpeedTimeoutTime", &C::fireSpeedTimeoutTime);
        f("shieldPowerupPrefab", &C::shieldPowerupPrefab);
        f("shieldPrefab", &C::shieldPrefab);
        f("rocketPowerupPrefab", &C::rocketPowerupPrefab);
        f("rocketPrefab", &C::rocketPrefab);
        f("rocketStartOffset", &C::rocketStartOffset);
        f("multiRocketPowerupPrefab", &C::multiRocketPowerupPrefab);
        f("multiRocketSettings", &C::multiRocketSettings);
        f("powerupChance", &C::powerupChance);
        f("powerupChanceRampTime", &C::powerupChanceRampTime);
        f("powerupChanceRamp", &C::powerupChanceRamp);
        f("powerupChanceReset", &C::powerupChanceReset);
    }

    void onEnable() override;
    void onDisable() override;

    void init() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void trackBall(bool firstBall) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCameraBuffer() override;
    void setupCompositionDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override {}
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void endlessItemSpawned(LevelItem* item) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    void pause() override;
    void unpause() override;
    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ManagedUpdate() override;
    void ManagedLateUpdate() override;
    // The level is won: the ball slows, then speeds off the top of the screen.
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;

    void bulletHitEnemy(ColorProjectile* projectile, LevelItemEnemy* enemy, bool overrideKill) override;
    void enemyDamaged(LevelItemEnemy* enemy, ObstacleDamageModel* dmg) override;
    void enemyDestroyed(LevelItemEnemy* enemy) override;
    void enemyFired(LevelItemEnemy* enemy, BulletSettings::BulletType bulletType) override;
    // Damage from a carrier that is no damage model (the ball's shield).
    void enemyDamagedDirectly(LevelItemEnemy* enemy, int damage, bool forceKill);

    // An active instance from the mode's pool; none without a template.
    engine::GameObject* spawnPooled(const engine::GameObject* prefab);
    static ColorBall* getActiveBallDefender();
    void playShieldBreakSound();

    // ---- firing ----
    void resetBulletMeterSettings();
    void updateFireModeManagedUpdate();
    void updateFireModeOnTap();
    void updateFireModeOnHold();
    // One volley: the main shot and the multishot extras in force.
    void fireBullets();
    // One shot of the settings from the ball; nothing without a template.
    void fireBullet(BulletSettings& settings);
    bool bulletOnscreenLimiterCanFire() const;
    int getTotalBulletsCount() const;

    // ---- drops and power-ups ----
    // The power-up drop chance now, percent.
    float currentPowerupChance() const;
    // Star and power-up drops of a destroyed enemy; answers whether a star was dropped.
    bool spawnStuffFromEnemy(LevelItemEnemy* enemy, bool canDropRandom);
    // The kind a random drop takes, by the weights in force.
    Collectible::Type pickRandomPowerup() const;
    void spawnRandomPowerup(engine::Vec3 pos);
    bool spawnPowerup(Collectible::Type which, engine::Vec3 pos);
    engine::GameObject* getPrefabForPowerup(Collectible::Type which) const;
    void dropStar(engine::GameObject* starDropPrefab, engine::Vec3 pos);
    void triggerPowerupShield();
    void triggerPowerupLaser();
    void triggerPowerupRocket();
    void triggerPowerupMultiRocket();
    void powerupCountdown(float dt);
    void updateFireSpeed();
    // Holds or resumes the cruise (a boss waits ahead).
    void setBallMoving(bool moving);
    // The star field's drift speed: 1 while cruising, slower while held.
    void setStarfieldSpeed(float speed);
    void resetStarfield();

private:
    bool ballMayShoot() const;
    void choosePowerupLists();
    engine::Routine shieldRoutine(engine::Ref<engine::GameObject> shield);
    engine::Routine multiRocketRoutine(float delay);
    // A rocket from the pool, armed to chase the enemies ahead of the ball.
    void armRocket(engine::GameObject* rocket);
    // Shots that ride along over the ball (the laser beam), with their offset from it.
    struct RidingShot {
        engine::Ref<engine::GameObject> shot;
        engine::Vec3 offset;
    };
    std::vector<RidingShot> ridingShots;
    void moveRidingShots();
    void playHitSound(bool destroyed);
};
