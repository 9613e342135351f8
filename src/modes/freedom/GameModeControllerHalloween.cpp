/*
 * Runs one coroutine that fires background objects at random intervals and, before each shot,
 * retires those that have flown out of view. start launches it once, while pause and unpause only
 * set a flag that the coroutine checks after each wait.
 */
#include "modes/freedom/GameModeControllerHalloween.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerHalloween);

void GameModeControllerHalloween::start() {
    GameModeControllerFreedomFamily::start();
    // The spawningObjects check keeps a second start from launching a second routine, which would
    // double the firing rate.
    if (!useBackgroundObjectSpawner || !backgroundObjectSpawner || spawningObjects)
        return;
    spawningObjects = true;
    engine::Vec2 range = backgroundObjectSpawner->firingTime;
    // Only a range of 0 to 0 counts as unset and becomes 5 to 10 seconds; 0 to 3 would be kept.
    if (range.x == 0.0f && range.y == 0.0f)
        range = {5.0f, 10.0f};
    startRoutine(spawnBackgroundObjects(range.x, range.y));
}

void GameModeControllerHalloween::pause() {
    GameModeControllerFreedomFamily::pause();
    isPaused = true;
}

void GameModeControllerHalloween::unpause() {
    GameModeControllerFreedomFamily::unpause();
    isPaused = false;
}

engine::Routine GameModeControllerHalloween::spawnBackgroundObjects(float min, float max) {
    while (spawningObjects) {
        co_await engine::wait(RandomModel::Range(min, max));
        // A shot that falls due during a pause is skipped, and a new random wait begins.
        if (isPaused || !backgroundObjectSpawner)
            continue;
        clearFlownSkyObjects();
        backgroundObjectSpawner->spawnFromScreen(FireAngle::Random, nullptr);
    }
}

void GameModeControllerHalloween::clearFlownSkyObjects() {
    if (!gameCamera)
        return;
    const engine::Vec2 y = gameCamera->getVisibleBounds();
    const engine::Vec2 x = gameCamera->getVisibleBoundsHorizontal();
    // Deactivating changes the list of live projectiles.
    std::vector<engine::GameObject*> flown;
    for (const auto& p : Projectile::ActiveItems()) {
        // The list can hold other projectiles too, and those are left alone.
        if (!p || !dynamic_cast<BackgroundProjectile*>(p.get()))
            continue;
        const engine::Vec3 at = p->transform()->position();
        // In each bounds pair x is the low edge and y the high one. With a view from -4 to 4 and a
        // margin of 3, an object at 6.5 stays and one at 7.5 goes.
        if (at.x < x.x - skyMargin || at.x > x.y + skyMargin || at.y < y.x - skyMargin ||
            at.y > y.y + skyMargin)
            flown.push_back(p->gameObject());
    }
    for (engine::GameObject* go : flown)
        Extensions::Deactivate(go);
}
