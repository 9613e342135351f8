#pragma once
#include "modes/defender/BulletSettings.h"

class ColorProjectile;
class LevelItemEnemy;
class ObstacleDamageModel;

// What enemies report to the shooter mode: hits by the ball's shots, damage, kills and their own shots.
class IBulletCollideGameDelegate {
public:
    virtual ~IBulletCollideGameDelegate() = default;
    virtual void bulletHitEnemy(ColorProjectile* projectile, LevelItemEnemy* enemy, bool overrideKill) = 0;
    virtual void enemyDamaged(LevelItemEnemy* enemy, ObstacleDamageModel* dmg) = 0;
    virtual void enemyDestroyed(LevelItemEnemy* enemy) = 0;
    virtual void enemyFired(LevelItemEnemy* enemy, BulletSettings::BulletType bulletType) = 0;
};
