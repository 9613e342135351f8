#include "modes/freedom/GameModeControllerHalloween.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/RandomModel.h"
#include "items/ProjectileSpawner.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerHalloween);

void GameModeControllerHalloween::start() {
    GameModeControllerFreedomFamily::start();
    if (!useBackgroundObjectSpawner || !backgroundObjectSpawner || spawningObjects)
        return;
    spawningObjects = true;
    engine::Vec2 range = backgroundObjectSpawner->firingTime;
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
        if (!isPaused && backgroundObjectSpawner)
            backgroundObjectSpawner->spawnFromScreen(FireAngle::Random, nullptr);
    }
}
