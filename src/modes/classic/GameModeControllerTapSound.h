#pragma once
#include "play/GameModeController.h"

// The classic climb with a mode's own tap sound and nothing else of its own: the ball, obstacles and
// levels of such a mode come entirely from its template and level files. Its stars stay plain.
template <class Sounds> class GameModeControllerTapSound : public GameModeController {
public:
    engine::Ref<Sounds> audioModel;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerTapSound::audioModel);
    }

    bool tapStart(engine::Vec2 screenPos) override {
        if (!GameModeController::tapStart(screenPos))
            return false;
        if (audioModel && audioModel->tapBall)
            audioModel->Play(audioModel->tapBall.get());
        return true;
    }
    using GameModeController::tapStart;
};
