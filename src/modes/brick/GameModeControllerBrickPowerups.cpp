// Drops and power-ups of the brick modes: the glows of bricks that hold one, the ramping spike chance,
// the weighted table, spawning, every kind's effect, and the spike ball.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/ColorBomb.h"
#include "levels/ColorLaser.h"
#include "levels/ColorRocket.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "modes/brick/GameModeControllerBrick.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "play/TavoraBall.h"

using engine::Vec2;
using engine::Vec3;
using Type = Collectible::Type;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The two ranges are raw values of Collectible::Type, 11 and 5 of them, which matches the 16 cases
// of powerupPrefabFor. Inserting or reordering kinds in the enum shifts what counts as a power-up
// here, and with it what canCollectItem accepts and where itemCollected sends an item.
bool isPowerupKind(Type t) {
    const int v = static_cast<int>(t);
    return (v >= 5 && v <= 15) || (v >= 21 && v <= 25);
}

} // namespace

// ---- the table and the drop clock ----

void GameModeControllerBrick::chooseRandomTable() {
    // The level's list and weights replace the mode's as a pair, since a weight belongs to the
    // kind at the same index. An empty level list is not topped up from the mode's;
    // pickWeightedPowerup then gives Spike.
    if (startItemBrick && startItemBrick->overrideRandomPowerups) {
        randomPowerupsCurrent = startItemBrick->randomPowerups;
        randomWeightsCurrent = startItemBrick->randomWeights;
    } else {
        randomPowerupsCurrent = randomPowerups;
        randomWeightsCurrent = randomWeights;
    }
}

// Sets the zero point from which currentDropChance measures its ramp, on the same Level time
// channel; the two must stay on one channel for the difference to make sense.
void GameModeControllerBrick::startDropClock() {
    lastPowerupTime = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
}

// Turns the time since the drop clock started into a percentage. With a chance of {0, 10}, a ramp
// of 60 seconds and no curve keys, 30 seconds give t = 0.5 and so 5 percent. A ramp time of zero
// or less counts as finished, which also avoids the division.
float GameModeControllerBrick::currentDropChance() {
    const float now = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    float t = powerupChanceRampTime > 0.0f
                  ? std::clamp((now - lastPowerupTime) / powerupChanceRampTime, 0.0f, 1.0f)
                  : 1.0f;
    const auto& keys = powerupChanceRamp.keys();
    // The curve may have any length: t is stretched to the time of its last key. With that key at
    // 2, t = 0.5 reads the curve at 1. The result is clamped below because a curve can overshoot
    // the 0 to 1 range.
    if (!keys.empty())
        t = powerupChanceRamp.evaluate(t * keys.back().time);
    return powerupChance.x + (powerupChance.y - powerupChance.x) * std::clamp(t, 0.0f, 1.0f);
}

// Lays the weights end to end and returns the index where the scaled random number lands. Weights
// {1, 3} with unitRandom 0.5 give sum 4 and r = 2; the running total is 1, then 4, so index 1 is
// picked. Negative weights count as zero, and -1 means that the table is empty.
int GameModeControllerBrick::pickWeightedIndex(const std::vector<float>& weights, size_t count,
                                               float unitRandom) {
    if (count == 0)
        return -1;
    // Only the weights that have a table entry take part, so the pick never leaves the table.
    const size_t n = std::min(weights.size(), count);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i)
        sum += std::max(0.0f, weights[i]);
    // Without a positive weight every entry gets an equal share: with 4 entries 0.6 becomes 2.4
    // and so index 2. The upper bound matters for a unitRandom of exactly 1, which would otherwise
    // give index 4.
    if (n == 0 || sum <= 0.0f)
        return std::min(static_cast<int>(unitRandom * static_cast<float>(count)),
                        static_cast<int>(count) - 1);
    const float r = unitRandom * sum;
    float running = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        running += std::max(0.0f, weights[i]);
        if (running >= r)
            return static_cast<int>(i);
    }
    // Only an r above the final total gets here; the last weighted entry keeps the result a valid
    // index.
    return static_cast<int>(n) - 1;
}

Type GameModeControllerBrick::pickWeightedPowerup() {
    const int i = pickWeightedIndex(randomWeightsCurrent, randomPowerupsCurrent.size(), RandomModel::Value());
    // The clock restarts on a pick from the table only. A kind taken from a brick's own limit
    // list, or the Spike of the default randomDropKind, does not pass through here and leaves the
    // ramp running.
    if (powerupChanceReset)
        startDropClock();
    return i < 0 ? Type::BrickPowerupSpike : randomPowerupsCurrent[static_cast<size_t>(i)];
}

void GameModeControllerBrick::dropFromBrick(LevelItemBrick* brick, bool canDropRandom) {
    const Vec3 pos = brick->getBrickPosition();
    // A forced drop comes first and ignores canDropRandom. The brick's own list is drawn without
    // weights, so a kind listed twice has twice the chance; with an empty list the weighted table
    // decides. Each path ends the method, so one brick drops at most one thing.
    if (brick->forcePowerup) {
        const auto& allowed = brick->limitPowerupTypes;
        if (!allowed.empty())
            spawnPowerup(allowed[static_cast<size_t>(RandomModel::Range(static_cast<int>(allowed.size())))],
                         pos);
        else
            spawnPowerup(pickWeightedPowerup(), pos);
        return;
    }
    if (!canDropRandom)
        return;
    // Both sides are percentages. The comparison is strict, so a chance of 0 never drops a
    // power-up and the brick goes on to the star schedule.
    if (currentDropChance() > RandomModel::Value() * 100.0f) {
        spawnPowerup(randomDropKind(), pos);
        return;
    }
    engine::GameObject* star = dropScheduleStar(pos);
    if (auto* body = star ? star->getComponent<engine::Rigidbody2D>() : nullptr) {
        body->setPosition(pos.xy());
        body->setVelocity({0.0f, -dropFallSpeed});
    }
}

// Places and spawns the star but gives it no speed. dropFromBrick sets the fall velocity
// afterwards, so any other caller has to do the same if the star is to move.
engine::GameObject* GameModeControllerBrick::dropScheduleStar(Vec3 pos) {
    engine::GameObject* star = spawnPooled(applyStarSchedule(false), pos);
    if (auto* c = star ? star->getComponent<Collectible>() : nullptr)
        c->spawnItem(false);
    return star;
}

// ---- spawning ----

engine::GameObject* GameModeControllerBrick::powerupPrefabFor(Type type) const {
    // A new kind needs a case here, a case in collectPowerup and a value inside the ranges of
    // isPowerupKind. Both an unlisted kind and an unset prefab field come out as null.
    switch (type) {
    case Type::BrickPowerupGrow:
        return powerupPrefabGrow.get();
    case Type::BrickPowerupShrink:
        return powerupPrefabShrink.get();
    case Type::BrickPowerupFast:
        return powerupPrefabFast.get();
    case Type::BrickPowerupSlow:
        return powerupPrefabSlow.get();
    case Type::BrickPowerupMultiball:
        return powerupPrefabMultiball.get();
    case Type::BrickPowerupShooter:
        return powerupPrefabShooter.get();
    case Type::BrickPowerupSpike:
        return powerupPrefabSpike.get();
    case Type::BrickPowerupSwitch:
        return powerupPrefabSwitch.get();
    case Type::BrickPowerupMagnet:
        return powerupPrefabMagnet.get();
    case Type::BrickPowerupReset:
        return powerupPrefabReset.get();
    case Type::BrickPowerupRocket:
        return powerupPrefabRocket.get();
    case Type::BrickPowerupTavora:
        return powerupPrefabTavora.get();
    case Type::BrickPowerupBomb:
        return powerupPrefabBomb.get();
    case Type::BrickPowerupLaserVertical:
        return powerupPrefabLaserVertical.get();
    case Type::BrickPowerupLaserHorizontal:
        return powerupPrefabLaserHorizontal.get();
    case Type::BrickPowerupLaserCross:
        return powerupPrefabLaserCross.get();
    default:
        return nullptr;
    }
}

engine::GameObject* GameModeControllerBrick::spawnPowerup(Type type, Vec3 pos) {
    engine::GameObject* obj = spawnPooled(powerupPrefabFor(type), pos);
    if (!obj)
        return nullptr;
    auto* powerup = obj->getComponent<CollectiblePowerup>();
    // The pool has already handed the object out, so one that lacks the component is switched off
    // again before giving up.
    if (!powerup) {
        engine::Log::warning("FAILED to spawn powerup at pos (" + std::to_string(pos.x) + ", " +
                             std::to_string(pos.y) + ", " + std::to_string(pos.z) + ")");
        obj->setActive(false);
        return nullptr;
    }
    if (audioModel)
        audioModel->Play(audioModel->powerupSpawn.get());
    // Listed before autoCollect below, because collectPowerup takes the object off this list.
    // Adding it afterwards could leave an already collected blast in it.
    activePowerups.emplace_back(obj);
    powerup->spawnItem(false);
    if (auto* body = obj->getComponent<engine::Rigidbody2D>()) {
        body->setPosition(pos.xy());
        body->setVelocity({0.0f, -dropFallSpeed});
    }
    // The blasts go off where the brick broke, uncaught.
    const int kind = static_cast<int>(type);
    // This relies on Bomb, the lasers and LaserCross being neighbours in the enum, with Bomb first
    // and LaserCross last. collectPowerup switches the object off, so callers should not count on
    // a returned blast still being active.
    if (kind >= static_cast<int>(Type::BrickPowerupBomb) &&
        kind <= static_cast<int>(Type::BrickPowerupLaserCross))
        powerup->autoCollect();
    return obj;
}

// ---- collecting ----

bool GameModeControllerBrick::canCollectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                             engine::GameObject*) {
    if (!item)
        return false;
    // Power-ups count only while the game is active, whereas Prismhop and Star items are accepted
    // regardless of that. Any other kind is refused.
    if (isPowerupKind(item->type))
        return gameActive;
    return item->type == Type::Prismhop || item->type == Type::Star;
}

void GameModeControllerBrick::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* pad) {
    if (item && isPowerupKind(item->type)) {
        collectPowerup(item);
        return;
    }
    GameModeController::itemCollected(item, ball, pad);
}

void GameModeControllerBrick::collectPowerup(Collectible* item) {
    if (audioModel)
        audioModel->Play(audioModel->powerupCollect.get());
    engine::GameObject* obj = item->gameObject();
    activePowerups.erase(
        std::remove_if(activePowerups.begin(), activePowerups.end(),
                       [obj](const engine::Ref<engine::GameObject>& o) { return o.get() == obj; }),
        activePowerups.end());
    // The position is copied before the object is switched off, as the balls, rockets and blasts
    // below start from it. The paddle may be null, so each case that uses it checks or has a
    // fallback.
    const Vec3 pos = item->transform()->position();
    ColorPaddle* pad = paddle();
    // Caught: it stops falling and goes back to the pool.
    obj->setActive(false);
    switch (item->type) {
    case Type::BrickPowerupGrow:
        if (pad)
            pad->updateWidth(pad->currentSizeStep + 1, true);
        break;
    case Type::BrickPowerupShrink:
        if (pad)
            pad->updateWidth(pad->currentSizeStep - 1, true);
        break;
    case Type::BrickPowerupFast:
        speedUpBalls();
        break;
    case Type::BrickPowerupSlow:
        slowDownBalls();
        break;
    case Type::BrickPowerupMultiball: {
        // One ball per paddle half, each leaving towards the side of its colour; Blue and Gold
        // stand in when there is no paddle.
        const ColorModel::Preset l = pad ? pad->colorL : ColorModel::Preset::Blue;
        const ColorModel::Preset r = pad ? pad->colorR : ColorModel::Preset::Gold;
        launchNewBall(pos, l, true);
        launchNewBall(pos, r, false);
        break;
    }
    case Type::BrickPowerupShooter:
        engine::Log::info("Spawn shooter");
        break;
    case Type::BrickPowerupSpike:
        spawnSpikeBall(pos);
        break;
    case Type::BrickPowerupSwitch: {
        using P = ColorModel::Preset;
        // The side flips after each ball: Blue goes left, Gold right, Purple left and Pink right.
        const P colors[] = {P::Blue, P::Gold, P::Purple, P::Pink};
        bool left = true;
        for (P c : colors) {
            launchNewBall(pos, c, left);
            left = !left;
        }
        break;
    }
    case Type::BrickPowerupMagnet:
        engine::Log::info("spawn magnet");
        if (pad)
            pad->addPowerupMagnet();
        break;
    case Type::BrickPowerupReset:
        if (pad)
            pad->resetPowerups();
        break;
    case Type::BrickPowerupRocket:
        // Only the launch sound belongs here; the explosion sound follows when the rocket reports
        // back through rocketExploded.
        if (launchRocket(pos) && audioModel)
            audioModel->Play(audioModel->powerupRocketStart.get());
        break;
    case Type::BrickPowerupTavora:
        spawnReviveBall(pos);
        break;
    case Type::BrickPowerupBomb:
    case Type::BrickPowerupLaserVertical:
    case Type::BrickPowerupLaserHorizontal:
    case Type::BrickPowerupLaserCross:
        if (explodeBlast(item->type, pos) && audioModel)
            audioModel->Play(audioModel->powerupRocketExplode.get());
        break;
    default:
        break;
    }
}

ColorBall* GameModeControllerBrick::launchNewBall(Vec3 pos, ColorModel::Preset color, bool left) {
    ColorBall* ball = spawnNewBall();
    if (!ball)
        return nullptr;
    // The delegate is set before the speed step, so that the ball can ask this mode for its speeds
    // from the start. The direction comes last, once the ball is placed and simulating.
    ball->ballSpeedDelegate = this;
    ball->setColor(color);
    ball->teleport(pos);
    ball->startSimulation();
    ball->setSlideSpeedStep(0, 0.0f, false);
    ColorPaddle* pad = paddle();
    const Vec2 range = pad ? pad->bounceAngleMinMax : Vec2{0.0f, 70.0f};
    // The angle is measured from straight up, hence sine for x and cosine for y: 30 degrees gives
    // about (0.5, 0.87), and the left flag mirrors it to (-0.5, 0.87). Angles below 90 degrees
    // send the ball upwards.
    float a = RandomModel::Range(range.x, range.y);
    if (left)
        a = -a;
    ball->slideTo({std::sin(a * kDegToRad), std::cos(a * kDegToRad)});
    return ball;
}

// Each ball climbs from its own step, so balls at different speeds stay different unless a limit
// applies.
void GameModeControllerBrick::speedUpBalls() {
    for (const auto& ball : activeBalls)
        if (ball)
            ball->setSlideSpeedStep(ball->slideSpeedStep + 1, ballSpeedupTime, false);
}

void GameModeControllerBrick::slowDownBalls() {
    for (const auto& ball : activeBalls)
        if (ball) {
            // The step is cleared as well as the speed, so a later speed-up counts from the
            // bottom: a ball at step 2 that is slowed goes to step 1 on the next Fast, not to 3.
            ball->slideSpeedStep = 0;
            ball->setSlideSpeedDown(ballSlowdownSpeed, ballSlowdownTime);
        }
}

// ---- the spike ball ----

void GameModeControllerBrick::spawnSpikeBall(Vec3 pos) {
    ColorBall* ball = launchNewBall(pos, getStartColorWithLookAhead(), RandomModel::Bool());
    if (!ball)
        return;
    // The invincibility has no useful end of its own. The tracked spike object carries the real
    // time limit, spikePowerupTime, and its expiry comes back through powerupTimedOut to endSpike.
    // The ball itself is made transparent because the spike object is shown in its place.
    ball->setInvincible(std::numeric_limits<float>::max());
    ball->setAlpha(0.0f);
    // Replaces the step 0 that launchNewBall has set, so this has to come after it.
    ball->setSlideSpeedStep(1, 0.0f, false);
    if (spikeBallPrefab && prefabPool)
        if (engine::GameObject* spike = prefabPool->getInstance(spikeBallPrefab.get()))
            ball->trackPowerupObject(this, Type::BrickPowerupSpike, spike, true, spikePowerupTime);
}

// Undoes what spawnSpikeBall set up: invincibility, transparency, tracked object and the raised
// speed step. Any state added there needs its reverse here.
void GameModeControllerBrick::endSpike(ColorBall* ball) {
    if (!ball)
        return;
    ball->stopInvincible();
    ball->setAlpha(1.0f);
    ball->updateTrailColor();
    ball->clearPowerupObject();
    ball->setSlideSpeedStep(0, 0.0f, false);
}

// endSpike does not ask whether a ball is a spike, so ordinary balls also lose their tracked
// object and return to speed step 0.
void GameModeControllerBrick::endAllSpikes() {
    for (const auto& ball : activeBalls)
        endSpike(ball.get());
}

void GameModeControllerBrick::powerupTimedOut(ColorBall* ball, Type type, engine::GameObject*) {
    if (type == Type::BrickPowerupSpike)
        endSpike(ball);
}

// ---- the revive ball ----

ColorBall* GameModeControllerBrick::spawnReviveBall(Vec3 pos) {
    ColorBall* ball = spawnNewBall();
    if (!ball)
        return nullptr;
    // The effect is tracked with a time of 0, and powerupTimedOut acts on Spike alone, so no
    // timeout handled here ends this ball.
    if (tavoraEffectPrefab && prefabPool)
        if (engine::GameObject* fx = prefabPool->getInstance(tavoraEffectPrefab.get()))
            ball->trackPowerupObject(this, Type::BrickPowerupTavora, fx, false, 0.0f);
    auto* revive = ball->getComponent<TavoraBall>();
    if (!revive) {
        engine::Log::warning("Please add GhostBall component to ball prefab.");
        return ball;
    }
    revive->SetTavoraBall();
    ball->ballSpeedDelegate = this;
    ball->setColor(getStartColorWithLookAhead());
    ball->setAlpha(0.0f);
    ball->teleport(pos);
    ball->startSimulation();
    ball->setSlideSpeedStep(0, 0.0f, false);
    // Away from the paddle's side: from the far left up to 30 degrees right, from the far right left.
    ColorPaddle* pad = paddle();
    // Maps paddle x from -3..3 to p from 0..1, clamped outside. At x = 0, also used without a
    // paddle, p = 0.5 and the angle lies between -15 and 15 degrees; at x = 1.5, p = 0.75 and the
    // range is -22.5 to 7.5.
    const float p = std::clamp(((pad ? pad->transform()->position().x : 0.0f) + 3.0f) / 6.0f, 0.0f, 1.0f);
    const float a = RandomModel::Range(-30.0f * p, -30.0f * p + 30.0f);
    ball->slideTo({std::sin(a * kDegToRad), std::cos(a * kDegToRad)});
    return ball;
}

// ---- rockets, bombs and lasers ----

ColorRocket* GameModeControllerBrick::launchRocket(Vec3 pos) {
    if (!rocketPrefab || !prefabPool)
        return nullptr;
    engine::GameObject* obj = prefabPool->getInstance(rocketPrefab.get());
    auto* rocket = obj ? obj->getComponent<ColorRocket>() : nullptr;
    if (!rocket)
        return nullptr;
    obj->transform()->setPosition(pos);
    if (auto* body = obj->getComponent<engine::Rigidbody2D>())
        body->setPosition(pos.xy());
    // A pooled rocket may have flown before, so it is reset after being placed and before the
    // launch. Passing this mode along lets the rocket call rocketExploded; the paddle's transform
    // is null when there is no paddle.
    rocket->reset();
    ColorPaddle* pad = paddle();
    rocket->trackingLaunch(this, pad ? pad->transform() : nullptr);
    return rocket;
}

engine::GameObject* GameModeControllerBrick::explodeBlast(Type type, Vec3 pos) {
    // Any kind other than the first three falls through to the cross laser, so callers must pass
    // only the blast kinds.
    engine::GameObject* prefab = type == Type::BrickPowerupBomb              ? bombPrefab.get()
                                 : type == Type::BrickPowerupLaserVertical   ? laserVerticalPrefab.get()
                                 : type == Type::BrickPowerupLaserHorizontal ? laserHorizontalPrefab.get()
                                                                             : laserCrossPrefab.get();
    if (!prefab || !prefabPool)
        return nullptr;
    engine::GameObject* obj = prefabPool->getInstance(prefab);
    if (!obj)
        return nullptr;
    obj->transform()->setPosition(pos);
    if (auto* body = obj->getComponent<engine::Rigidbody2D>())
        body->setPosition(pos.xy());
    if (auto* bomb = obj->getComponent<ColorBomb>())
        bomb->explode(this);
    else if (auto* laser = obj->getComponent<ColorLaser>())
        laser->explode(this);
    return obj;
}

void GameModeControllerBrick::rocketExploded(ColorRocket*) {
    if (audioModel)
        audioModel->Play(audioModel->powerupRocketExplode.get());
}

// ---- glows ----

engine::GameObject* GameModeControllerBrick::glowPrefabFor(const LevelItemBrick* brick) const {
    // The special glows need a list of exactly one entry and a prefab that is set. Two Rocket
    // entries already count as a mixed list and get the plain glow.
    const auto& only = brick->limitPowerupTypes;
    if (only.size() == 1 && only.front() == Type::BrickPowerupRocket && brickContainsRocketPrefab)
        return brickContainsRocketPrefab.get();
    if (only.size() == 1 && only.front() == Type::BrickPowerupBomb && brickContainsBombPrefab)
        return brickContainsBombPrefab.get();
    return brickContainsPowerupPrefab.get();
}

void GameModeControllerBrick::addGlow(LevelItemBrick* brick) {
    engine::GameObject* prefab = glowPrefabFor(brick);
    if (!prefab || !prefabPool)
        return;
    engine::GameObject* glow = prefabPool->getInstance(prefab);
    if (!glow)
        return;
    // Hanging the glow on the sprite, where there is one, makes it follow the sprite's own
    // movement and not just the brick's.
    engine::Transform* at = brick->sprite ? brick->sprite->transform() : brick->transform();
    glow->transform()->setParent(at, false);
    glow->transform()->setLocalPosition({});
    // The map holds one glow per brick object. A brick that already glows must go through
    // releaseGlow first, or the old glow stays attached with nothing left to release it.
    brickGlows[brick->gameObject()] = glow;
}

void GameModeControllerBrick::releaseGlow(LevelItemBrick* brick) {
    auto it = brickGlows.find(brick->gameObject());
    if (it == brickGlows.end())
        return;
    if (it->second) {
        // The glow is switched off and moved under the controller, so it no longer depends on the
        // brick's hierarchy when the pool hands it out again. A brick without an entry has
        // returned above, so repeated calls do no harm.
        it->second->setActive(false);
        it->second->transform()->setParent(transform(), false);
    }
    brickGlows.erase(it);
}

void GameModeControllerBrick::releaseAllGlows() {
    for (auto& [brick, glow] : brickGlows)
        if (glow) {
            glow->setActive(false);
            glow->transform()->setParent(transform(), false);
        }
    // Cleared in one go after the loop, because erasing entries inside it would invalidate the
    // iterator in use.
    brickGlows.clear();
}
