// Colour, skins, trails and particles, invincibility and the carried power-up object.
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/Extensions.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"
#include "play/TutorialHelper.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/TrailModel.h"

using engine::Color;

namespace {

// Only r, g and b come from the second colour. The alpha stays that of c, so a half-faded sprite
// remains half faded when it is recoloured.
Color withRgbOf(Color c, Color rgb) {
    return {rgb.r, rgb.g, rgb.b, c.a};
}

// The colour, minimum and maximum of a particle colour take the rgb of c, each keeping its alpha.
void tintKeepingAlpha(engine::MinMaxGradient& g, Color c) {
    g.color = withRgbOf(g.color, c);
    g.colorMin = withRgbOf(g.colorMin, c);
    g.colorMax = withRgbOf(g.colorMax, c);
}

// Both ends keep their own alpha, so a trail that fades out towards its end still does after a
// tint.
void tintTrailRenderer(engine::TrailRenderer& t, Color c) {
    t.startColor = withRgbOf(t.startColor, c);
    t.endColor = withRgbOf(t.endColor, c);
}

// Alpha counts as a fourth channel, so a change of opacity alone is a difference too. The result
// is squared: a limit of 1e-10 on it means a distance of 1e-5.
float squaredDifference(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}

} // namespace

// Turns a request into a concrete colour. The Random presets are rolled here once and the result
// is stored, so later calls that pass colorType back in do not roll again.
void ColorBall::setColorType(ColorModel::Preset which) {
    using P = ColorModel::Preset;
    switch (which) {
    case P::Blue:
    case P::Gold:
    case P::Pink:
    case P::Purple:
    case P::Grey:
        colorType = which;
        break;
    case P::Random3:
        colorType = ColorModel::random3();
        break;
    case P::RandomBlueGold:
        colorType = ColorModel::randomBlueGold();
        break;
    case P::RandomBluePink:
        colorType = ColorModel::randomBluePink();
        break;
    case P::RandomBluePurple:
        colorType = ColorModel::randomBluePurple();
        break;
    case P::RandomGoldPurple:
        colorType = ColorModel::randomGoldPurple();
        break;
    case P::RandomPinkGold:
        colorType = ColorModel::randomPinkGold();
        break;
    case P::RandomPinkPurple:
        colorType = ColorModel::randomPinkPurple();
        break;
    default:
        // None, Kill, Random and anything unknown: any play colour.
        colorType = ColorModel::random();
        break;
    }
    // Raised after the store, so listeners receive the rolled colour rather than the request. It
    // fires even when the colour is unchanged, and before setColor or switchColor has repainted
    // the sprite.
    TutorialHelper::OnColorChange.raise(colorType);
}

// Repaints the ball but keeps the sprite's current alpha, so a fade in progress survives.
// switchColor differs in taking the palette's alpha as well.
void ColorBall::setColor(ColorModel::Preset which) {
    setColorType(which);
    const Color c = ColorModel::getColor(colorType, invertColorType);
    if (sprite) {
        sprite->color = withRgbOf(sprite->color, c);
        if (debugInvincible())
            sprite->color.a = 0.5f;
    }
    // Copied after the sprite is finished, so the outline also picks up its alpha, including the
    // 0.5 of debug invincibility.
    if (tutorialOutline)
        tutorialOutline->color = sprite ? sprite->color : c;
    if (recolorPowerup && powerupSprite)
        powerupSprite->color = c;
    // Has to come last, because updateTrailColor reads the new colour back from the sprite through
    // getColor.
    updateTrailColor();
}

void ColorBall::switchColor(ColorModel::Preset which) {
    setColorType(which);
    const Color c = ColorModel::getColor(colorType, invertColorType);
    if (sprite) {
        sprite->color = c;
        if (debugInvincible())
            sprite->color.a = 0.5f;
    }
    if (recolorPowerup && powerupSprite)
        powerupSprite->color = c;
    updateTrailColor();
}

// The sprite is the first source, so the result carries its current alpha. The palette colour
// stands in when there is no sprite.
Color ColorBall::getColor() const {
    return sprite ? sprite->color : ColorModel::getColor(colorType, invertColorType);
}

// Rebuilds rgb from the palette as well as setting alpha, so any other tint on the sprite is lost.
void ColorBall::setAlpha(float alpha) {
    if (sprite)
        sprite->color = ColorModel::getColor(colorType, invertColorType).withAlpha(alpha);
}

void ColorBall::updateTrailColor() {
    const Color c = getColor();
    // The mode's own trail and particles are tinted on every call. disableTrailTint and the change
    // check below apply only to the custom trail.
    if (modeTrail)
        tintTrailRenderer(*modeTrail, c);
    if (modePS)
        tintKeepingAlpha(modePS->main.startColor, c);

    // Skips the gradient work when the colour has not really moved. One step of 1/255 in a single
    // channel gives about 1.5e-5, well above the limit, so visible changes pass.
    if (!disableTrailTint && squaredDifference(c, lastTrailColor) >= 1e-10f) {
        if (!trailParticles.empty()) {
            lastTrailColor = c;
            if (mParticleColorKeys.size() != 2)
                mParticleColorKeys.assign(2, {});
            // The same colour at times 0 and 1 makes the gradient constant in rgb, leaving the
            // alpha keys to shape the fade.
            mParticleColorKeys[0] = {c, 0.0f};
            mParticleColorKeys[1] = {c, 1.0f};
            for (auto& ps : trailParticles) {
                if (!ps)
                    continue;
                if (ps->main.simulationSpace != engine::ParticleSimulationSpace::Local) {
                    tintKeepingAlpha(ps->main.startColor, c);
                    continue;
                }
                engine::MinMaxGradient& life = ps->colorOverLifetime.color;
                if (life.mode != engine::MinMaxGradient::Mode::Gradient)
                    continue;
                // Local-space trails take their colour from the lifetime gradient alone.
                if (!mHasParticleAlphaKeys) {
                    mParticleAlphaKeys = life.gradient.alphaKeys();
                    mHasParticleAlphaKeys = true;
                }
                life.gradient.setKeys(mParticleColorKeys, mParticleAlphaKeys);
                // A white start colour adds no tint of its own to the gradient, and its alpha is
                // kept.
                tintKeepingAlpha(ps->main.startColor, Color::white());
            }
        }
        for (auto& t : trailTrails)
            if (t)
                tintTrailRenderer(*t, c);
    }

    if (ballDirectionIndicator && recolorBallDirectionIndicator)
        for (auto* s : ballDirectionIndicator->getComponentsInChildren<engine::SpriteRenderer>(true))
            s->color = c;
}

// Tints first, so that whatever starts here appears in the current colour. Particles that already
// play are not restarted, and a ball without modePS falls back to modeTrail even when particles
// are preferred.
void ColorBall::enableModeTrail(bool preferParticles) {
    updateTrailColor();
    if (preferParticles && modePS) {
        if (!modePS->isPlaying()) {
            Extensions::Activate(modePS->gameObject());
            modePS->play();
        }
    } else if (modeTrail) {
        modeTrail->setEnabled(true);
    }
}

// Ribbons are wiped on every call, particles only on request. modeTrail stays enabled and can draw
// again, whereas the modePS object is deactivated until enableModeTrail wakes it.
void ColorBall::disableTrail(bool clearParticles) {
    if (modeTrail)
        modeTrail->clear();
    for (auto& t : trailTrails)
        if (t)
            t->clear();
    if (!clearParticles)
        return;
    if (modePS) {
        modePS->clear();
        Extensions::Deactivate(modePS->gameObject());
    }
    for (auto& ps : trailParticles)
        if (ps)
            ps->clear();
}

void ColorBall::customize(const CustomBallModel::BallItem& ballItem) {
    std::shared_ptr<engine::Sprite> picture = ballItem.sprite;
    engine::GameObject* trailTemplate = ballItem.trailPrefab.get();
    tapFx = ballItem.tapFxPrefab;
    disableTrailTint = !ballItem.tintTrail;

    if (TrailModel::Instance) {
        // A chosen trail counts once it has either prefab, and then replaces trail, tap effect and
        // tint setting together. An item with only a tap effect therefore leaves trailTemplate
        // null, and the ball ends up with no trail.
        if (const TrailModel::TrailItem* chosen = TrailModel::Instance->getCustomTrail();
            chosen && (chosen->trailPrefab || chosen->tapFxPrefab)) {
            trailTemplate = chosen->trailPrefab.get();
            tapFx = chosen->tapFxPrefab;
            disableTrailTint = !chosen->tintTrail;
        }
    }

    // The override protects only the ball's picture and shadow; the trail below is still
    // exchanged.
    if (!overrideCustomBall) {
        if (sprite)
            sprite->sprite = picture;
        if (spriteShadow)
            spriteShadow->sprite = picture;
    }
    if (modePS && updateModeParticlesWithBallSprite)
        modePS->sprite = picture;

    if (trail)
        engine::destroy(trail.get());
    trail = nullptr;
    // These lists point into the trail just destroyed, so they are emptied even if no new one
    // follows.
    trailParticles.clear();
    trailTrails.clear();

    if (!trailTemplate)
        return;
    engine::GameObject* made = engine::instantiate(trailTemplate, transform(), true);
    made->transform()->setLocalPosition({});
    trail = made;
    for (auto* ps : made->getComponentsInChildren<engine::ParticleSystem>(true))
        trailParticles.emplace_back(ps);
    for (auto* t : made->getComponentsInChildren<engine::TrailRenderer>(true))
        trailTrails.emplace_back(t);
    // Reached only when a custom trail was made, so a ball without one keeps its mode particles.
    if (modePS && overrideModePSWithCustom)
        modePS->emission.enabled = false;
}

// Uses the tint setting that customize stored, so a tap effect follows the same rule as the trail
// it came with.
void ColorBall::recolorCustomBallTapFX(engine::GameObject* ballFX) {
    if (disableTrailTint || !ballFX)
        return;
    const Color c = getColor();
    for (auto* ps : ballFX->getComponentsInChildren<engine::ParticleSystem>(true))
        tintKeepingAlpha(ps->main.startColor, c);
}

bool ColorBall::isInvincible() const {
    return screenshotMode() || debugInvincible() || invincibleTimer > 0.0f;
}

// Passing the stored colour back in repaints without changing it, though OnColorChange is raised
// again.
void ColorBall::stopInvincible() {
    invincibleTimer = 0.0f;
    setColor(colorType);
}

void ColorBall::Activate() {
    Extensions::Activate(gameObject());
    invincibleTimer = 0.0f;
    setAlpha(1.0f);
}

// The power-up object is detached before the ball is switched off, so it does not stay behind as a
// child of an inactive ball.
void ColorBall::Deactivate() {
    invincibleTimer = 0.0f;
    clearPowerupObject();
    Extensions::Deactivate(gameObject());
}

void ColorBall::trackPowerupObject(IPowerupGameDelegate* newDel, Collectible::Type newType,
                                   engine::GameObject* obj, bool shouldRecolorPowerup,
                                   float limitPowerupTime) {
    // The old object must go before the new one is stored, since clearPowerupObject acts on
    // whatever powerupObject holds at that moment.
    if (powerupObject)
        clearPowerupObject();
    powerupDelegate = newDel;
    powerupType = newType;
    powerupObject = obj;
    if (obj) {
        obj->transform()->setParent(transform(), true);
        obj->transform()->setLocalPosition({});
        obj->transform()->setLocalScale(engine::Vec3::one());
    }
    // Zero or less means no time limit, because runTimers counts down only while this is above
    // zero.
    powerupTimeRemain = limitPowerupTime;
    recolorPowerup = shouldRecolorPowerup;
    if (!recolorPowerup || !obj)
        return;
    // Full alpha, so a faded ball does not make its power-up see-through.
    const Color c = getColor().withAlpha(1.0f);
    const auto sprites = obj->getComponentsInChildren<engine::SpriteRenderer>(true);
    if (sprites.empty())
        return;
    powerupSprite = sprites.front();
    for (auto* s : sprites)
        s->color = c;
}

// Detaches and hides the object without destroying it. A second call does nothing, so the time-out
// path may call it even if the delegate has already done so.
void ColorBall::clearPowerupObject() {
    if (!powerupObject)
        return;
    powerupObject->transform()->setParent(nullptr, true);
    powerupObject->setActive(false);
    powerupObject = nullptr;
    powerupSprite = nullptr;
}

void ColorBall::runTimers() {
    const float dt = frameDelta();
    if (isInvincible()) {
        invincibleTimer -= dt;
        if (invincibleTimer <= 0.0f) {
            invincibleTimer = 0.0f;
            setColor(colorType);
        }
    }
    if (powerupTimeRemain > 0.0f) {
        powerupTimeRemain -= dt;
        // At 0 exactly the power-up has run out too; waiting for a negative value would keep it for
        // ever whenever the steps add up to its time exactly.
        if (powerupTimeRemain <= 0.0f) {
            // The delegate is told first, while the object is still referenced and attached to the
            // ball.
            if (powerupDelegate)
                powerupDelegate->powerupTimedOut(this, powerupType, powerupObject.get());
            clearPowerupObject();
        }
    }
}
