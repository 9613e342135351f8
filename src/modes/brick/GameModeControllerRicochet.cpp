/*
 * Runs Ricochet on top of the Brick controller, changing which bricks count, which pickups exist
 * and whose paddle is used. Starting up ties the template's paddle to this controller, a reset
 * recounts the level, and beginning a game sets the ball moving. Pickups pass through one range
 * test: kinds inside it follow this mode's rules, while the rest go to the common base when caught
 * and are not spawned here.
 */
#include "modes/brick/GameModeControllerRicochet.h"

#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/AlertDialog.h"
#include "framework/TimeModel.h"
#include "levels/LevelItemBrick.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerRicochet);

using Type = Collectible::Type;

bool GameModeControllerRicochet::isRicochetPowerup(Type type) {
    const int v = static_cast<int>(type);
    // Depends on the order of the enum: both ends are included, and a kind inserted between them
    // is accepted too.
    return v >= static_cast<int>(Type::BrickPowerupGrow) && v <= static_cast<int>(Type::BrickPowerupReset);
}

void GameModeControllerRicochet::init() {
    GameModeControllerBrick::init();
    // Whoever provides the paddle wires it; here that is this controller's own template.
    if (ColorPaddle* pad = paddle()) {
        pad->setDelegate(this);
        pad->swapAnyBallColor = false;
    }
}

void GameModeControllerRicochet::beginGame() {
    trackBall(true);
    gameActive = true;
    gameStarted = true;
    if (activeBall)
        activeBall->startSimulation();
}

void GameModeControllerRicochet::reset() {
    // Cleared first, so shielded bricks counted during the base reset do not add to the last run's
    // total.
    mUnbreakable = 0;
    GameModeControllerBrick::reset();
    if (mUnbreakable > 0)
        engine::Log::warning(
            "Ricochet level counts " + std::to_string(mUnbreakable) +
            " shielded brick(s), which never break in this mode; the level is won without them");
}

bool GameModeControllerRicochet::countsTowardCompletion(const LevelItemBrick* brick) {
    if (!brick->isShieldedBrick)
        return true;
    // The question has a side effect: asking twice about one shielded brick counts it twice.
    ++mUnbreakable;
    return false;
}

engine::Vec3 GameModeControllerRicochet::getPaddleStartPosition() {
    return GameModeController::getPaddleStartPosition();
}

bool GameModeControllerRicochet::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                                engine::GameObject* pad) {
    if (item && isRicochetPowerup(item->type))
        return gameActive;
    return GameModeController::canCollectItem(game, item, ball, pad);
}

void GameModeControllerRicochet::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* pad) {
    if (item && isRicochetPowerup(item->type)) {
        collectPowerup(item);
        return;
    }
    GameModeController::itemCollected(item, ball, pad);
}

engine::GameObject* GameModeControllerRicochet::spawnPowerup(Type type, engine::Vec3 pos) {
    return isRicochetPowerup(type) ? GameModeControllerBrick::spawnPowerup(type, pos) : nullptr;
}
