#pragma once

namespace engine {
class GameObject;
}
class IColorBall;
class PhysicalObstacle;

// What a score goal tells the goal modes.
class IGoalGameDelegate {
public:
    virtual ~IGoalGameDelegate() = default;
    virtual void ballEnteredGoal(IColorBall* ball, engine::GameObject* goal, bool goalPlayer,
                                 bool goalAI) = 0;
    virtual void obstacleEnteredGoal(PhysicalObstacle* ob, engine::GameObject* goal) = 0;
};
