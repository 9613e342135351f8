#pragma once
#include "play/GameModeController.h"

class ModeAudioModelClassic;

// The climb of the freedom family: the classic tap, where the switchers above the ball come back at
// every run start and continue, the first switcher is hidden, only safe switchers give continue points
// and a continue clears the switcher the ball reappears in. Freedom and Halloween stack their items
// without gaps; Firefly keeps the classic stack.
class GameModeControllerFreedomFamily : public GameModeController {
public:
    // tapBall on accepted taps, collectStar on stars.
    engine::Ref<ModeAudioModelClassic> audioModel;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerFreedomFamily::audioModel);
    }

    void beginGame() override;
    void setupLayoutDelegate() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    // Taps never move the continue point.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override { return false; }
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void continueGame(LevelItem* hitObstacle) override;
    engine::AudioSource* getModeMusic() override;

protected:
    // How a continue clears the switcher under the ball.
    SwitcherClearing switcherClearing = SwitcherClearing::Overlap;
};
