#pragma once
#include <string>
#include <vector>

#include "framework/ManagedUpdateController.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/TreasureChest.h"
#include "modes/tower/GameModeControllerTower.h"

namespace engine {
class SpriteRenderer;
}

// The dungeon descent: the tower's walk, storeys and teleports, running downward in the dark. A circle
// of light around the ball shrinks every frame and grows with each star; the darkness lightens with
// depth. A key taken in one level opens the chest of a later one (every fourth level of a tier), and
// both are remembered per level. Endless play offers keys until one is taken, then a chest, and puts
// out the lights of some deeper storeys.
class GameModeControllerDungeon : public GameModeControllerTower,
                                  public IManagedUpdate,
                                  public ICollectionDelayDelegate {
public:
    // The darkness: a sprite whose hole is the light; its scale is the sight radius, its alpha the dark.
    engine::Ref<engine::GameObject> backgroundOverlay;
    float starScaleIncrease = 5.0f;
    // Per rendered frame.
    float scaleFadeSpeed = 0.1f;
    engine::Vec2 minMaxSightRadius{5.0f, 30.0f};
    engine::Vec2 darknessPercentageStartEnd{0.6f, 0.2f};
    float darknessAlphaScaleRate = 0.01f;
    float caveDarknessPercentage = 1.0f;
    float percentageChanceToDisableLights = 0.5f;
    engine::Ref<engine::GameObject> replaceKey;
    engine::Ref<engine::GameObject> replaceChest;
    int levelsChestShouldCheckForKey = 4;
    std::vector<EndlessObstacleScheduleEntry> endlessKeySchedule;
    std::vector<EndlessObstacleScheduleEntry> endlessChestSchedule;
    float endlessObstacleBuffer = 2.5f;
    float delayTime = 0.5f;
    bool starPickedUpThisFrame = false;
    // How long a chest's opening may take to start before the prize is paid anyway, in level seconds.
    static constexpr float ChestOpenWait = 1.0f;

    template <class F> static void fields(F& f) {
        GameModeControllerTower::fields(f);
        f("backgroundOverlay", &GameModeControllerDungeon::backgroundOverlay);
        f("starScaleIncrease", &GameModeControllerDungeon::starScaleIncrease);
        f("scaleFadeSpeed", &GameModeControllerDungeon::scaleFadeSpeed);
        f("minMaxSightRadius", &GameModeControllerDungeon::minMaxSightRadius);
        f("darknessPercentageStartEnd", &GameModeControllerDungeon::darknessPercentageStartEnd);
        f("darknessAlphaScaleRate", &GameModeControllerDungeon::darknessAlphaScaleRate);
        f("percentageChanceToDisableLights", &GameModeControllerDungeon::percentageChanceToDisableLights);
        f("replaceKey", &GameModeControllerDungeon::replaceKey);
        f("replaceChest", &GameModeControllerDungeon::replaceChest);
        f("levelsChestShouldCheckForKey", &GameModeControllerDungeon::levelsChestShouldCheckForKey);
        f("endlessKeySchedule", &GameModeControllerDungeon::endlessKeySchedule);
        f("endlessChestSchedule", &GameModeControllerDungeon::endlessChestSchedule);
        f("endlessObstacleBuffer", &GameModeControllerDungeon::endlessObstacleBuffer);
        f("delayTime", &GameModeControllerDungeon::delayTime);
    }

    void onEnable() override;
    void onDisable() override;

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void levelComplete() override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    void endlessItemSpawned(LevelItem* newItem) override;
    void ballEnteredBoost(IColorBall*, engine::GameObject*) override {}

    void ManagedUpdate() override;
    void collectOnDelay(Collectible* collectible, float delay, engine::Animator* anim,
                        const std::string& animName) override;

    void setupCameraBuffer();
    void updateCavePercentage();
    void positionOverlay(ColorBall* ball);
    void adjustSightRadius();
    void increaseSightRadius();
    void reduceSightRadius();
    void updateChests();
    bool isLevelKeyCollected(int level) const;
    bool isLevelTreasureChestCollected(int level) const;
    bool isChestLevel() const;
    // A key of one of the last n levels up to `level` (display levels).
    bool keyCollected(int level) const;
    // The overlay's alpha at depth |y| below the surface.
    float darknessAt(float y) const;
    float sightRadius() const;

protected:
    engine::Vec3 landingIn(const LevelItem* next, TriggerModeEvent* trigger,
                           engine::Vec3 localStart) override;
    bool walksRightAfter(engine::Vec3 landing, const LevelItem* next) const override {
        return landing.x < next->transform()->position().x;
    }

private:
    engine::SpriteRenderer* overlaySprite() const;
    // The mode plays without its light when the template has no overlay: said once.
    bool checkOverlay();
    // The shared in-place replacement; an opened chest also stands aside.
    void replaceCollectible(Collectible* item, engine::GameObject* replacement);
    engine::Routine delayCollect(engine::Ref<Collectible> collectible, float delay,
                                 engine::Ref<engine::Animator> anim, std::string animName);
    engine::Routine disableBallOnDelay(float delay, engine::Ref<ColorBall> ball);
    bool overlayMissingReported = false;
};
