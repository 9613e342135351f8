/*
 * Lets a shield piece take one hit and then disappear. Trigger and collision contacts both go
 * through absorb, which decides whether the contact counts, and canCollide keeps a spent piece
 * from taking another until respawn.
 */
#include "modes/defender/BallObstacleShield.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "framework/Extensions.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/GameModeControllerDefender.h"
#include "modes/defender/LevelItemEnemy.h"

ENGINE_REGISTER_COMPONENT(BallObstacleShield);

void BallObstacleShield::respawn() {
    canCollide = true;
    Extensions::Activate(gameObject());
}

bool BallObstacleShield::absorb(engine::GameObject* other) {
    if (!other || !canCollide)
        return false;
    if (auto* enemy = Extensions::GetComponentInSelfChildrenOrParent<LevelItemEnemy>(other)) {
        // An enemy already destroyed does not use up the piece.
        if (enemy->hasBeenDestroyed())
            return false;
        // Through the mode, so that a destroyed enemy is hidden and drops like any other.
        if (GameModeControllerDefender::instance)
            GameModeControllerDefender::instance->enemyDamagedDirectly(enemy, kEnemyDamage, false);
        else
            enemy->addHit(false, kEnemyDamage);
    } else if (auto* shot = Extensions::GetComponentInSelfChildrenOrParent<ColorProjectile>(other);
               shot && shot->isEnemyProjectile) {
        // A laser burns through; an ordinary shot is put away.
        if (shot->bulletType != BulletSettings::BulletType::Laser)
            shot->Deactivate();
    } else {
        return false;
    }
    // The flag drops before the object is hidden, so a second contact arriving in the same step is
    // refused.
    canCollide = false;
    Extensions::Deactivate(gameObject());
    return true;
}

void BallObstacleShield::onTriggerEnter2D(engine::Collider2D* other) {
    // absorb is tested before the mode instance, so the hit counts even when there is no mode to
    // play the sound.
    if (other && absorb(other->gameObject()) && GameModeControllerDefender::instance)
        GameModeControllerDefender::instance->playShieldBreakSound();
}

void BallObstacleShield::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.collider())
        absorb(collision.collider()->gameObject());
}
