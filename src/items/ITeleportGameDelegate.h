#pragma once

namespace engine {
class GameObject;
}
class IColorBall;

// What a teleporter tells the mode before it moves the ball.
class ITeleportGameDelegate {
public:
    virtual ~ITeleportGameDelegate() = default;
    virtual void ballEnteredTeleport(IColorBall* ball, engine::GameObject* obj) = 0;
};
