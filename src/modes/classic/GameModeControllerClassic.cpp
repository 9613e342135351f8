#include "modes/classic/GameModeControllerClassic.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "play/TutorialHelper.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerClassic);

void GameModeControllerClassic::beginGame() {
    GameModeController::beginGame();
    ViewTutorial();
}

void GameModeControllerClassic::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

bool GameModeControllerClassic::tapStart(engine::Vec2 screenPos) {
    // The base judges the tap first: a refused one leaves the tutorial open and makes no sound.
    if (!GameModeController::tapStart(screenPos))
        return false;
    // The tutorial says "tap": the first tap has done it.
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerClassic::ViewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial, "",
                     [] { TutorialHelper::OnTutorialComplete.raise(); });
    if (modeTutorial && modeTutorial->isShown()) {
        // While the tutorial is up, the parts that let the ball through in its present colour are
        // marked.
        TutorialHelper::OnTutorialLaunch.raise();
        if (ColorBall* ball = getActiveBall())
            TutorialHelper::OnColorChange.raise(ball->colorType);
    } else if (TutorialHelper::tutorialRunning) {
        // A tutorial left up when its scene closed.
        TutorialHelper::OnTutorialComplete.raise();
    }
}
