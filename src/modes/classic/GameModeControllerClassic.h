#pragma once
#include "play/GameModeController.h"

class AlertDialog;
class ModeAudioModelClassic;

// The classic climb: each tap makes the ball jump straight up, the level is a vertical stack of
// items, and the mode shows its tutorial once.
class GameModeControllerClassic : public GameModeController {
public:
    engine::Ref<ModeAudioModelClassic> audioModel;
    // Show the tutorial at every run start, even when it was seen.
    bool forceTutorial = false;
    // The tutorial instance once shown.
    engine::Ref<engine::GameObject> tutorialParent;
    // None means the mode has no tutorial.
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerClassic::audioModel);
        f("forceTutorial", &GameModeControllerClassic::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerClassic::modeTutorialPrefab);
    }

    void beginGame() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;

    // The one-time tutorial of the active mode.
    void ViewTutorial();
};
