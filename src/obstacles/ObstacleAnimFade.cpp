/*
 * Sets one shared alpha on the direct children and ties their colliders, trails and particles to
 * it. init() fills lists that share an index, with an entry for every child even where a component
 * is absent. Both the cycle update and the reset pass through fadeChild().
 */
#include "obstacles/ObstacleAnimFade.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimFade);

void ObstacleAnimFade::init() {
    ObstacleAnimBase::init();
    children.clear();
    spriteChildren.clear();
    obstacleChildren.clear();
    colliderChildren.clear();
    trailChildren.clear();
    particleChildren.clear();
    for (engine::Transform* child : transform()->children()) {
        children.emplace_back(child);
        spriteChildren.emplace_back(child->getComponent<engine::SpriteRenderer>());
        obstacleChildren.emplace_back(child->getComponent<ColorObstacle>());
        colliderChildren.emplace_back(child->getComponent<engine::Collider2D>());
        trailChildren.emplace_back(child->getComponent<engine::TrailRenderer>());
        particleChildren.emplace_back(child->getComponent<engine::ParticleSystem>());
    }
}

void ObstacleAnimFade::applyUpdate() {
    const float alpha = updateScalarLocalTime(animationCurve, alphaRange.x, alphaRange.y, 0.0f);
    for (size_t i = 0; i < children.size(); ++i)
        fadeChild(i, alpha);
}

void ObstacleAnimFade::reset() {
    ObstacleAnimBase::reset();
    // Goes to the start alpha whatever position the cycle was reset to.
    for (size_t i = 0; i < children.size(); ++i)
        fadeChild(i, alphaRange.x);
}

void ObstacleAnimFade::fadeChild(size_t index, float alpha) {
    if (index >= children.size())
        return;
    engine::SpriteRenderer* sprite = spriteChildren[index];
    // A child without a sprite is skipped entirely, so its collider, trail and particles stay as
    // they are.
    if (!sprite)
        return;
    if (ColorObstacle* obstacle = obstacleChildren[index])
        obstacle->setAlpha(alpha);
    else
        sprite->color.a = alpha;
    // The threshold itself counts as solid: at 0.15, an alpha of 0.15 still collides and 0.14 does
    // not.
    const bool solid = alpha >= colliderThreshold;
    if (engine::Collider2D* collider = colliderChildren[index])
        collider->setEnabled(solid);
    if (manageTrailRenderers && !solid)
        if (engine::TrailRenderer* trail = trailChildren[index])
            trail->clear();
    if (manageParticleEmitters)
        if (engine::ParticleSystem* ps = particleChildren[index]) {
            // Acts only when the particles are not yet in the wanted state, so repeated updates do
            // not restart them.
            if (solid && ps->isStopped())
                ps->play();
            else if (!solid && ps->isPlaying())
                ps->stop();
        }
}
