#pragma once
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class IColorBall;
class ILevelItem;
class TriggerEndGoal;

// What level objects and mode controllers report to the game controller.
class IGameControllerDelegate {
public:
    // The controller most recently created; level objects report to it.
    static inline engine::Ref<IGameControllerDelegate> activeGameController;

    virtual ~IGameControllerDelegate() = default;

    virtual void exitGame(bool returnToLevels) = 0;
    virtual void newGame() = 0;
    virtual void saveGame() = 0;
    virtual void restartGame() = 0;
    virtual void ReloadGame() = 0;
    virtual void levelComplete(IColorBall* ball, float summaryDelayTime, TriggerEndGoal* trigger) = 0;
    virtual void levelFailed() = 0;
    // `obstacle` is the level item of the touched part, or null for a part outside any item.
    virtual void hitObstacle(IColorBall* ball, ILevelItem* obstacle) = 0;
    virtual void hitKill(IColorBall* ball, engine::GameObject* killObject) = 0;
    virtual void ballSwitchedColor(IColorBall* ball) = 0;
    virtual void requestInputPause() = 0;
    virtual void requestInputResume() = 0;
};
