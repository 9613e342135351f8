#pragma once
#include <cstdint>

#include "play/GameModeController.h"

class ModeAudioModelClassic;

// The wound climb: the ball cruises straight up at a fixed speed and cannot be steered; the player
// drags sideways to wind the obstacles instead. A drag turns the smooth-rotation parts of every
// active flux obstacle (a full turn per three quarters of the screen width) and steps their
// animations forward or backward.
class GameModeControllerFlux : public GameModeController {
public:
    // tapBall when a drag takes hold, collectStar on stars, the mode's music.
    engine::Ref<ModeAudioModelClassic> audioModel;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    // World units per second.
    float ballSpeed = 3.0f;
    // Animation steps per quarter of the drag width.
    int32_t framesPerTap = 15;
    // The camera follows the rising ball this far below it, so that the obstacles ahead are in view.
    float cameraLead = 2.5f;

    // The drag factors, from the screen width when the layout is set up.
    float _dragPerPixel = 0.0f;
    float _fullDragWidth = 0.0f;
    float _quarterDragWidth = 0.0f;
    float _currentDragLength2D = 0.0f;
    float _dragStartPos2D = 0.0f;
    float _degreePerPixel = 0.0f;

    GameModeControllerFlux() { inputStyle = InputControlStyle::Drag; }

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerFlux::audioModel);
        f("forceTutorial", &GameModeControllerFlux::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerFlux::modeTutorialPrefab);
        f("ballSpeed", &GameModeControllerFlux::ballSpeed);
        f("framesPerTap", &GameModeControllerFlux::framesPerTap);
        f("cameraLead", &GameModeControllerFlux::cameraLead);
    }

    void trackBall(bool firstBall) override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    // Drags never move the continue point.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override { return false; }
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override {
        return true;
    }
    void continueGame(LevelItem* hitObstacle) override;
    engine::AudioSource* getModeMusic() override;

    // The drag factors for a screen this many pixels wide.
    void setupDragFactors(float screenWidth);
    // The animation steps a sideways move of this many pixels grants (halves to the even neighbour).
    int32_t stepsForDrag(float pixels) const;
};
