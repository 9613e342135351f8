#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/AppModel.h"
#include "framework/ColorModel.h"
#include "obstacles/DTO.h"
#include "obstacles/IColorControl.h"
#include "obstacles/IRangeControl.h"

class IGameControllerDelegate;
class ILevelItem;

// The colour of a coloured obstacle part: a ball of the same colour passes, any other colour reports a
// hit to the game controller. It paints the part's sprite, trail and particles from the palette, fades
// them toward the background for the fade animations, follows its level item in and out of range and
// freezes the part's body while the game is paused.
class ColorObstacle : public engine::Behaviour, public IColorControl, public IRangeControl {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;
    bool manageSpriteColor = true;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::TrailRenderer> trail;
    bool manageTrailAlpha = true;
    engine::Ref<engine::ParticleSystem> particles;
    bool manageParticleAlpha = true;
    // Processed by the collider optimiser tool; no effect in play.
    bool isObstacleOptimized = false;
    engine::Ref<engine::Collider2D> localCollider;

    // The palette colour last painted; where setAlpha starts from.
    engine::Color baseColor = engine::Color::white();
    bool rangeEnabled = true;
    engine::Ref<ILevelItem> itemParent;
    bool addedTOParent = false;
    Kestrune::Data::DTO dto;
    engine::Ref<engine::Rigidbody2D> mRB;
    engine::Vec2 pauseVelocity;
    float pauseAngular = 0.0f;
    // The whole body type, not only whether it was kinematic: a static part comes back static.
    engine::RigidbodyType2D pauseBodyType = engine::RigidbodyType2D::Dynamic;
    bool paused = false;
    // Display name of the last active-mode change seen while enabled.
    std::string ModeName;
    engine::Ref<IGameControllerDelegate> gameDelegate;

    // Every enabled part.
    static inline std::vector<engine::Ref<ColorObstacle>> ActiveObstacles;
    // Whether the spatial partition switches the colliders near the ball on, and every other off; the
    // partition sets it as the game loads (none: never).
    static inline bool (*partitioningOn)() = nullptr;

    template <class F> static void fields(F& f) {
        f("colorType", &ColorObstacle::colorType);
        f("manageSpriteColor", &ColorObstacle::manageSpriteColor);
        f("sprite", &ColorObstacle::sprite);
        f("trail", &ColorObstacle::trail);
        f("manageTrailAlpha", &ColorObstacle::manageTrailAlpha);
        f("particles", &ColorObstacle::particles);
        f("manageParticleAlpha", &ColorObstacle::manageParticleAlpha);
        f("isObstacleOptimized", &ColorObstacle::isObstacleOptimized);
        f("localCollider", &ColorObstacle::localCollider);
    }

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

    // IColorControl: repaints sprite, trail and particles from colorType.
    void updateColor() override;
    // IRangeControl.
    void setOutOfRange() override;
    void setInRange() override;

    void setColor(ColorModel::Preset preset);
    // Paints the sprite only; colorType is untouched.
    void setSpriteColor(ColorModel::Preset preset);
    // Turns the part toward the background colour first and makes it see-through only at the very end.
    void setAlpha(float alpha);
    void updateRangeControls();
    void pause();
    void unpause();
    static void pauseAll();
    static void unpauseAll();
    // The gradient's colour, minimum and maximum take col's red, green and blue, each keeping its alpha.
    static engine::MinMaxGradient updateParticleGradient(engine::Color col, engine::MinMaxGradient gradient);
    void reset() {}

private:
    void ColliderNullCheck();
    // True when it searched (the object's components changed since the last search).
    bool lookUpComponents();
    void paintSprite(engine::Color c);
    void paintTrail(engine::Color c);
    void paintParticles(engine::Color c);
    void onModeChange(AppModel::Mode mode);

    bool mLookedUp = false;
    uint32_t mLookUpVersion = 0;
    // The range last applied to sprite, particles and collider, while nothing else switched them.
    bool mRangeApplied = false;
    bool mAppliedRange = true;
};
