#pragma once
// Shared by the benchmark programs that play a mode in the game scene with nothing drawn.
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"

// Starts a run of the mode with an invincible ball, so that it keeps going through everything; at
// `level`, counted from 0 across the mode's tiers (an endless mode has one course). Answers the mode
// controller, or null when the scene started none.
inline GameModeController* startModeRun(AppModel::Mode mode, int level = 0) {
    engine::RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(mode);
    int tierLevel = level;
    AppModel::ActiveDifficulty = GameModeModel::getTierLevel(mode, level, tierLevel);
    AppModel::ActiveLevel = tierLevel;
    AppModel::ActiveDisplayLevel = level;
    if (GameModeModel::isEndless(mode)) {
        AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel = 0;
    }
    engine::SceneManager::loadScene("game");
    engine::Application::runFrames(30);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    return game ? game->activeMode.get() : nullptr;
}

inline void stopModeRun() {
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    engine::RenderSystem::drawingEnabled = true;
    engine::Application::shutdown();
}
