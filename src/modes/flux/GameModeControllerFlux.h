#pragma once
#include <cstdint>

#include "modes/tickdriven/GameModeControllerTickDriven.h"

// The wound climb: the player drags sideways to wind the obstacles. A drag turns the smooth-rotation parts of
// every active flux obstacle (a full turn per three quarters of the screen width) and steps their animations
// forward or backward.
class GameModeControllerFlux : public GameModeControllerTickDriven {
public:
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    // Animation steps per quarter of the drag width.
    int32_t framesPerTap = 15;

    // The drag factors, from the screen width when the layout is set up.
    float _dragPerPixel = 0.0f;
    float _fullDragWidth = 0.0f;
    float _quarterDragWidth = 0.0f;
    float _currentDragLength2D = 0.0f;
    float _dragStartPos2D = 0.0f;
    float _degreePerPixel = 0.0f;

    GameModeControllerFlux() { inputStyle = InputControlStyle::Drag; }

    template <class F> static void fields(F& f) {
        GameModeControllerTickDriven::fields(f);
        f("forceTutorial", &GameModeControllerFlux::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerFlux::modeTutorialPrefab);
        f("framesPerTap", &GameModeControllerFlux::framesPerTap);
    }

    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void setupLayoutDelegate() override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override {
        return true;
    }

    // The drag factors for a screen this many pixels wide.
    void setupDragFactors(float screenWidth);
    // The animation steps a sideways move of this many pixels grants (halves to the even neighbour).
    int32_t stepsForDrag(float pixels) const;
};
