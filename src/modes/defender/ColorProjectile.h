#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "modes/defender/BulletSettings.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
} // namespace engine

// A coloured shot: flies straight at its speed while the level runs, back to the pool when it hits.
// The ball's shots kill an enemy of their colour at once; enemies' shots hurt a ball of any other colour.
class ColorProjectile : public engine::Behaviour, public IManagedFixedUpdate {
public:
    bool isEnemyProjectile = false;
    ColorModel::Preset colorType = ColorModel::Preset::None;
    bool invertColorType = false;
    float invincibleTimer = 0.0f;
    engine::Vec3 firingDirection{0.0f, 1.0f, 0.0f};
    float firingSpeed = 1.0f;
    // Given by the enemy schedule that fired it; a shield does not stop a laser.
    BulletSettings::BulletType bulletType = BulletSettings::BulletType::Bullet;

    template <class F> static void fields(F& f) {
        f("isEnemyProjectile", &ColorProjectile::isEnemyProjectile);
        f("colorType", &ColorProjectile::colorType);
        f("invertColorType", &ColorProjectile::invertColorType);
        f("firingSpeed", &ColorProjectile::firingSpeed);
    }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedFixedUpdate() override;

    void setColor(ColorModel::Preset which);
    // As setColor, but the sprite takes the palette's own alpha instead of keeping its present one.
    void switchColor(ColorModel::Preset which);
    void setRandomColor() { setColor(ColorModel::random()); }
    void setRandom3Color() { setColor(ColorModel::random3()); }
    void setRandomBlueGold() { setColor(ColorModel::randomBlueGold()); }
    void setRandomBluePink() { setColor(ColorModel::randomBluePink()); }
    void setRandomBluePurple() { setColor(ColorModel::randomBluePurple()); }
    void setRandomGoldPurple() { setColor(ColorModel::randomGoldPurple()); }
    void setRandomPinkGold() { setColor(ColorModel::randomPinkGold()); }
    void setRandomPinkPurple() { setColor(ColorModel::randomPinkPurple()); }
    // The colour the shot shows: its sprite's, or the palette's when it has none.
    engine::Color getColor() const;
    // The palette colour of the shot's colour at that alpha.
    void setAlpha(float alpha);
    void Activate();
    void Deactivate();
    void setInvincible(float time) { invincibleTimer = time; }
    void stopInvincible();
    bool isInvincible() const { return invincibleTimer > 0.0f; }
    // Flies along dir, given in the projectile's own axes.
    void fireProjectile(engine::Vec3 dir, float speed);
    virtual void updateProjectileMovement();

    // Play colours only: the random and pair presets resolve to one of their members.
    static ColorModel::Preset resolveColor(ColorModel::Preset which);

private:
    void findParts();
    void paint(bool keepAlpha);
    engine::Ref<engine::SpriteRenderer> mSprite;
    engine::Ref<engine::Rigidbody2D> mRB;
};
