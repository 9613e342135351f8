/*
 * Runs a coloured part from enabling to disabling: it finds the part's components, registers it
 * once with its level item, paints it from the palette and lists it in ActiveObstacles, through
 * which pauseAll and unpauseAll reach it. Trigger contacts compare the ball's preset with the
 * part's and report a mismatch to the game controller. Painting records baseColor, which fades
 * read but never change. Range updates arrive often, so they skip work through mRangeApplied,
 * which other code here must clear whenever it switches the sprite or collider itself.
 */
#include "obstacles/ColorObstacle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/GameplayEvents.h"
#include "framework/LayerModel.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ILevelItem.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(ColorObstacle);

using engine::Color;

void ColorObstacle::awake() {
    ColliderNullCheck();
    // The record is filled after ColliderNullCheck, so it carries the components which that
    // look-up found as well as those set in the template.
    dto = Kestrune::Data::DTO(gameObject(), this);
    dto.localCollider = localCollider;
    dto.particles = particles;
    dto.sprite = sprite;
}

void ColorObstacle::onEnable() {
    GameplayEvents::OnModeChange.add<&ColorObstacle::onModeChange>(this);
    ColliderNullCheck();
    // The flag survives a disable, so enabling the part again doesn't add a second record. If no
    // level item was found, the flag stays false and the next enable searches again.
    if (!addedTOParent) {
        itemParent = gameObject()->getComponentInParent<ILevelItem>(true);
        if (itemParent) {
            addedTOParent = true;
            itemParent->addColorObstacleRecord(dto);
        }
    }
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
    if (sprite && manageSpriteColor)
        paintSprite(ColorModel::getColor(colorType, false));
    // With partitioning on, the part starts with its collider off, leaving it to the partition to
    // switch on; parts on the Boundary layer keep theirs as it is.
    if (localCollider && gameObject()->layer() != LayerModel::Boundary && partitioningOn && partitioningOn())
        localCollider->setEnabled(false);
    if (!mRB)
        mRB = getComponent<engine::Rigidbody2D>();
    if (!trail)
        trail = getComponent<engine::TrailRenderer>();
    const Color c = ColorModel::getColor(colorType, false);
    if (trail)
        paintTrail(c);
    if (particles)
        paintParticles(c);
    // The search keeps the part in the list once, so pauseAll doesn't visit it twice.
    auto it = std::find_if(ActiveObstacles.begin(), ActiveObstacles.end(),
                           [this](const engine::Ref<ColorObstacle>& o) { return o.get() == this; });
    if (it == ActiveObstacles.end())
        ActiveObstacles.emplace_back(this);
}

void ColorObstacle::start() {
    gameDelegate = IGameControllerDelegate::activeGameController.get();
}

void ColorObstacle::onDisable() {
    GameplayEvents::OnModeChange.remove<&ColorObstacle::onModeChange>(this);
    // Entries whose object is gone are swept out in the same pass.
    std::erase_if(ActiveObstacles,
                  [this](const engine::Ref<ColorObstacle>& o) { return !o || o.get() == this; });
}

void ColorObstacle::onModeChange(AppModel::Mode mode) {
    // The name is kept for ColliderNullCheck, which reads it at the next enable.
    ModeName = AppModel::ModeName(mode);
    // A new mode may have switched the collider through the partition: the next range update applies.
    mRangeApplied = false;
}

void ColorObstacle::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled() || !other)
        return;
    auto* ball = other->getComponent<IColorBall>();
    if (!ball)
        return;
    // Presets are compared as numbers: two multi-colour presets that share a colour still differ.
    if (ball->getColorType() == colorType)
        return;
    IGameControllerDelegate* del = gameDelegate.get();
    if (!del)
        return;
    // Equal presets have already returned, so a ball whose own preset is Kill passes here too. The
    // level item handed to hitObstacle can be null when the part has no such parent.
    if (colorType == ColorModel::Preset::Kill)
        del->hitKill(ball, other->gameObject());
    else
        del->hitObstacle(ball, itemParent.get());
}

void ColorObstacle::updateColor() {
    const Color c = ColorModel::getColor(colorType, false);
    if (sprite && manageSpriteColor)
        paintSprite(c);
    if (trail)
        paintTrail(c);
    if (particles)
        paintParticles(c);
}

void ColorObstacle::paintSprite(Color c) {
    baseColor = c;
    sprite->color = c;
}

void ColorObstacle::paintTrail(Color c) {
    baseColor = c;
    // Each end keeps its own alpha, so a trail that tapers to transparent still does after a
    // repaint.
    trail->startColor = c.withAlpha(trail->startColor.a);
    trail->endColor = c.withAlpha(trail->endColor.a);
}

void ColorObstacle::paintParticles(Color c) {
    baseColor = c;
    particles->main.startColor = updateParticleGradient(c, particles->main.startColor);
    particles->colorBySpeed.color = updateParticleGradient(c, particles->colorBySpeed.color);
    particles->colorOverLifetime.color = updateParticleGradient(c, particles->colorOverLifetime.color);
}

// An unchanged preset returns without painting, so this can't undo setSpriteColor or a fade;
// updateColor repaints in every case.
void ColorObstacle::setColor(ColorModel::Preset preset) {
    if (preset == colorType)
        return;
    colorType = preset;
    updateColor();
}

void ColorObstacle::setSpriteColor(ColorModel::Preset preset) {
    if (!sprite || !manageSpriteColor)
        return;
    // This also moves baseColor, so a later fade starts from this preset's colour although
    // colorType still decides the hits.
    paintSprite(ColorModel::getColor(preset, false));
}

// Blends from baseColor, not from the colour on show, so repeated calls in a fade don't compound.
// With red 1.0 over a background red of 0.2, alpha 0.25 gives t 0.75 and red 0.4, still opaque;
// alpha 0.05 gives red 0.24 at alpha 0.05.
void ColorObstacle::setAlpha(float alpha) {
    const Color bg = PrismhopCamera::getBackgroundColor();
    const float t = 1.0f - std::clamp(alpha, 0.0f, 1.0f);
    const Color col{baseColor.r + t * (bg.r - baseColor.r), baseColor.g + t * (bg.g - baseColor.g),
                    baseColor.b + t * (bg.b - baseColor.b), baseColor.a + t * (bg.a - baseColor.a)};
    // Opaque until the very end of a fade, so overlapping parts never show through each other.
    const Color shown = col.withAlpha(alpha < 0.1f ? alpha : 1.0f);
    if (sprite && manageSpriteColor)
        sprite->color = shown;
    if (trail && manageTrailAlpha) {
        trail->startColor = shown;
        trail->endColor = shown;
    }
    // Particles keep their hue and take the alpha directly, without the clamp or the blend toward
    // the background.
    if (particles && manageParticleAlpha) {
        particles->main.startColor.color.a = alpha;
        particles->colorBySpeed.color.color.a = alpha;
        particles->colorOverLifetime.color.color.a = alpha;
    }
}

void ColorObstacle::setInRange() {
    rangeEnabled = true;
    updateRangeControls();
}

void ColorObstacle::setOutOfRange() {
    rangeEnabled = false;
    updateRangeControls();
}

// The look-up comes first in the test below so that it runs on each call; a component added later
// is then found and given the current range even if the range itself hasn't changed.
void ColorObstacle::updateRangeControls() {
    // Level items run this for every part every frame; a part whose range, components and switches
    // are as it last left them has only its particles to look at (one that finished plays again).
    if (!lookUpComponents() && mRangeApplied && mAppliedRange == rangeEnabled) {
        if (rangeEnabled && particles && !particles->isPlaying())
            particles->play();
        return;
    }
    mRangeApplied = true;
    mAppliedRange = rangeEnabled;
    // The look-up's sprite switch-on and fireworks collider switch-off are both overridden below, so
    // each renderer and collider is switched once, to where it ends up.
    if (sprite)
        sprite->setEnabled(rangeEnabled);
    if (particles) {
        if (rangeEnabled && !particles->isPlaying())
            particles->play();
        else if (!rangeEnabled && particles->isPlaying())
            particles->stop();
    }
    if (localCollider)
        localCollider->setEnabled(rangeEnabled);
}

bool ColorObstacle::lookUpComponents() {
    // A part without particles must not search its object again until its components change.
    const uint32_t version = gameObject()->componentVersion();
    // The version starts at 0, which an object could also report, so mLookedUp is what guarantees
    // the first search. Only empty references are filled, so those set in the template stay.
    if (mLookedUp && version == mLookUpVersion)
        return false;
    mLookedUp = true;
    mLookUpVersion = version;
    if (!localCollider)
        localCollider = getComponent<engine::Collider2D>();
    if (!particles)
        particles = getComponent<engine::ParticleSystem>();
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
    return true;
}

void ColorObstacle::ColliderNullCheck() {
    lookUpComponents();
    // What follows switches the sprite and collider behind the range control's back.
    mRangeApplied = false;
    if (sprite)
        sprite->setEnabled(true);
    if (ModeName == "FIREWORKS" && localCollider)
        localCollider->setEnabled(false);
}

void ColorObstacle::pause() {
    // A second pause must not get through: it would save the zeroed velocities and the kinematic
    // type over the real ones.
    if (!mRB || paused)
        return;
    paused = true;
    // Motion and body type are read before the lines below overwrite them.
    pauseVelocity = mRB->velocity();
    pauseAngular = mRB->angularVelocity();
    pauseBodyType = mRB->bodyType();
    mRB->setIsKinematic(true);
    mRB->setVelocity({});
    mRB->setAngularVelocity(0.0f);
}

void ColorObstacle::unpause() {
    if (!mRB || !paused)
        return;
    paused = false;
    mRB->setVelocity(pauseVelocity);
    mRB->setAngularVelocity(pauseAngular);
    mRB->setBodyType(pauseBodyType);
    mRB->wakeUp();
}

void ColorObstacle::pauseAll() {
    // Loops over a copy, so a part that enters or leaves ActiveObstacles meanwhile can't
    // invalidate the iteration.
    for (auto& o : std::vector<engine::Ref<ColorObstacle>>(ActiveObstacles))
        if (o)
            o->pause();
}

void ColorObstacle::unpauseAll() {
    for (auto& o : std::vector<engine::Ref<ColorObstacle>>(ActiveObstacles))
        if (o)
            o->unpause();
}

// The gradient is a copy, so the caller has to assign the result back.
engine::MinMaxGradient ColorObstacle::updateParticleGradient(Color col, engine::MinMaxGradient gradient) {
    gradient.color = col.withAlpha(gradient.color.a);
    gradient.colorMin = col.withAlpha(gradient.colorMin.a);
    gradient.colorMax = col.withAlpha(gradient.colorMax.a);
    return gradient;
}

ENGINE_RESET_EACH_RUN(ColorObstacle) {
    // The list is static and would otherwise carry entries from one run into the next.
    ColorObstacle::ActiveObstacles.clear();
}
