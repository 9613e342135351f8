/*
 * Turns sideways finger travel into two effects on every active flux item: whole animation steps
 * and a continuous rotation. setupLayoutDelegate derives the factors from the screen width, so
 * they have to be set before drags have any effect. dragStart records the finger position, then
 * each dragUpdate measures the travel since the previous one and passes it on to the items.
 */
#include "modes/flux/GameModeControllerFlux.h"

#include <cmath>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "framework/AlertDialog.h"
#include "levels/LevelDebugLog.h"
#include "modes/flux/LevelItemFlux.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFlux);

void GameModeControllerFlux::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerTickDriven::activate(delegate, camera);
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerFlux::setupLayoutDelegate() {
    GameModeControllerTickDriven::setupLayoutDelegate();
    setupDragFactors(static_cast<float>(engine::Screen::width()));
}

void GameModeControllerFlux::setupDragFactors(float screenWidth) {
    _fullDragWidth = 0.75f * screenWidth;
    _quarterDragWidth = _fullDragWidth / 4.0f;
    // With framesPerTap 15 and a screen 1000 pixels wide, the full width is 750 and the quarter
    // 187.5, giving 0.08 steps and 0.48 degrees per pixel. A zero width leaves both factors at 0
    // instead of dividing by it.
    _dragPerPixel = _quarterDragWidth > 0.0f ? static_cast<float>(framesPerTap) / _quarterDragWidth : 0.0f;
    _degreePerPixel = _fullDragWidth > 0.0f ? 360.0f / _fullDragWidth : 0.0f;
    levelDebugLog("DPI drag frames " + std::to_string(_dragPerPixel) + " ");
}

int32_t GameModeControllerFlux::stepsForDrag(float pixels) const {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(pixels * _dragPerPixel));
}

bool GameModeControllerFlux::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    _currentDragLength2D = 0.0f;
    _dragStartPos2D = screenPos.x;
    // The first touch only puts the tutorial away.
    if (modeTutorial && modeTutorial->isShown()) {
        modeTutorial->hide(true);
        return false;
    }
    if (!activeBall)
        return false;
    levelDebugLog("framesPerTap " + std::to_string(framesPerTap));
    // A soft click as the finger takes hold of the obstacles.
    return takeHold();
}

bool GameModeControllerFlux::dragUpdate(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    // Positive when the finger moved left.
    const float d = _dragStartPos2D - screenPos.x;
    // Moving the start position along makes d the travel since the last update; otherwise earlier
    // travel would be granted again each time.
    _dragStartPos2D = screenPos.x;
    _currentDragLength2D = d;
    const int32_t steps = stepsForDrag(d);
    if (steps != 0) {
        levelDebugLog("total frames " + std::to_string(steps));
        // The sign flips here: a finger moving left gives positive steps but negative ticks, which
        // run the animations backward.
        for (LevelItemFlux* item : LevelItemFlux::ActiveFluxItems)
            item->setUpdateTicks(-steps);
    }
    if (d != 0.0f)
        for (LevelItemFlux* item : LevelItemFlux::ActiveFluxItems)
            item->PerformRotation(d * _degreePerPixel);
    return true;
}
