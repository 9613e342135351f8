#pragma once

namespace engine {
class GameObject;
}
class IColorBall;

// What boost, speed-boost and forced-bounce zones tell the mode when the ball uses them.
class IBoostGameDelegate {
public:
    virtual ~IBoostGameDelegate() = default;
    virtual void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) = 0;
};
