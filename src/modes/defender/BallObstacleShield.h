#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Collider2D;
class Collision2D;
} // namespace engine

// One piece of the shield carried with the shooter's ball: it absorbs one hit (an enemy takes damage,
// an enemy shot is put away) and then hides until the mode brings it back.
class BallObstacleShield : public engine::Behaviour {
public:
    bool canCollide = true;
    // Damage an enemy takes from touching the shield.
    static constexpr int kEnemyDamage = 2;

    void start() override { canCollide = true; }
    void respawn();
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    // Answers whether the contact used the shield up.
    bool absorb(engine::GameObject* other);
};
