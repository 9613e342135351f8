#pragma once
#include "play/GameSession.h"

// The game scenes' run record: stars collected, when the run began and the failures in a row, which
// re-arm the classic tutorial for players who keep failing the first levels.
class GameSessionPrismhop : public GameSession {
public:
    // The active record when it is of this kind, else null.
    static GameSessionPrismhop* ActiveGame();
    // The active record of this kind, made and made active when there is none.
    static GameSessionPrismhop& ensureActive();

    void resetScore() override;

    float stars() const { return _stars; }
    // The first star of a run also clears the failure count.
    void stars(float value);
    int fails() const { return _fails; }
    void fails(int value);

    float gameStartTime = 0.0f;

private:
    float _stars = 0.0f;
    int _fails = 0;
    int tutorialCountdown = 0;
};
