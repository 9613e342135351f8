/*
 * Adds to the shared mode controller a camera-bound background, an endless schedule of its own and
 * special handling of stars. Activation turns star replacement off, the first run arms it a frame
 * later, and restarts leave it armed. A spawning collectible is first offered to SecretLevelStars
 * together with that flag and the run's counter, and takes the standard path when it is not
 * handled there. The counter goes back to zero on activation, on reset and at game start.
 */
#include "modes/star/GameModeControllerStar.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "items/TriggerEndGoal.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "play/SecretLevelStars.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerStar);

void GameModeControllerStar::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    setupBackground();
    starsChecked = 0;
    // The first run after the scene loads keeps its stars plain.
    enableReplacement = false;
}

void GameModeControllerStar::setupBackground() {
    // A background from an earlier activation is kept, so activating again does not stack a second
    // one. Without a template the mode simply has none.
    if (!starBackground || background)
        return;
    background = engine::instantiate(starBackground.get(), nullptr);
    if (!background) {
        engine::Log::warning("No star background in star mode?");
        return;
    }
    engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera");
    if (!cam) {
        engine::Log::error("No main camera? D:");
        return;
    }
    background->transform()->setParent(cam->transform(), true);
}

void GameModeControllerStar::setupCompositionDelegate() {
    auto composer = std::make_shared<LevelCompositionDelegateStar>();
    composer->setSchedule(&endlessStarSchedule);
    compositionDelegate = composer;
}

void GameModeControllerStar::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    warmupEach(prefabsToWarmup, 4);
}

bool GameModeControllerStar::tapStart(engine::Vec2 screenPos) {
    // The base class decides whether the tap counts, so a refused tap makes no sound.
    if (!GameModeController::tapStart(screenPos))
        return false;
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerStar::reset() {
    GameModeController::reset();
    // Only the counter is cleared here. enableReplacement keeps its value, so once the first run
    // has armed it, later runs can show replacements from their first spawn.
    starsChecked = 0;
}

void GameModeControllerStar::beginGame() {
    GameModeController::beginGame();
    starsChecked = 0;
    if (!enableReplacement)
        startRoutine(armReplacement());
}

// The new level's collectibles first spawn in the frame after the run began, each as its item starts:
// those spawns of the first run keep their plain form too.
engine::Routine GameModeControllerStar::armReplacement() {
    co_await engine::nextFrame();
    co_await engine::endOfFrame();
    enableReplacement = true;
}

void GameModeControllerStar::updateModeTitles() {
    GameModeController::updateModeTitles();
    // The star indicators of the titles say nothing in a mode about the stars themselves.
    const std::pair<ModeTitleView*, const char*> titles[] = {{modeTitleStart.get(), "modeTitleStart"},
                                                             {modeTitleEnd.get(), "modeTitleEnd"}};
    for (const auto& [title, label] : titles) {
        if (!title)
            continue;
        for (const char* path : {"Canvas/stars-active", "Canvas/stars-collected"}) {
            engine::Transform* child = title->transform()->find(path);
            if (!child) {
                // Adding 7 skips the seven characters of "Canvas/", so "Canvas/stars-active" is
                // logged as "stars-active". A path with a prefix of another length would need
                // another offset.
                engine::Log::warning(std::string("Can't find ") + (path + 7) + " under " + label);
                continue;
            }
            child->gameObject()->setActive(false);
        }
    }
}

bool GameModeControllerStar::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                         engine::GameObject*) {
    SecretLevelStars::countCollected(item);
    return true;
}

void GameModeControllerStar::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    // False from spawnStar means that the item still needs its normal set-up. On true the standard
    // path must not run as well, or the item would be set up twice.
    if (!SecretLevelStars::spawnStar(item, enableReplacement, replaceSecretLevelStars.get(), starsChecked,
                                     prefabPool.get()))
        itemSpawningStandard(game, item);
}
