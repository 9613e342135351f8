/*
 * Flies the ball from target to target and draws the aim toward the next one. The next item is
 * looked up from the last target, shoot() turns it into a point, and the ball's MovingToPoint
 * state then blocks further shots until the flight ends. After each frame the aim line and the aim
 * effect are redrawn from the ball to nextAimTransform; both hold still during a flight and start
 * over after it. The finish uses the same ball moves, driven by a routine instead of taps.
 */
#include "modes/launch/GameModeControllerLaunch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateLaunch.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerLaunch);

using engine::Vec3;

namespace {

float playerDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
}

// A missing ball counts as not flying, so callers test the ball itself separately.
bool flying(const ColorBall* ball) {
    return ball && ball->state == ColorBall::BallState::MovingToPoint;
}

engine::Color ballSpriteColor(const ColorBall* ball) {
    return ball->sprite ? ball->sprite->color : ball->getColor();
}

} // namespace

// ---- set-up ----

void GameModeControllerLaunch::init() {
    GameModeControllerAimed::init();
    Instance = this;
    // The delegate is static, shared by all launch items, so whichever controller ran init() last
    // hears of missed stars.
    LevelItemLaunch::starDelegate = this;
}

void GameModeControllerLaunch::setupAimLine() {
    // What already exists is kept, so a second call adds no second effect or line. The effect is
    // one prefab picked at random and starts switched off; updateAimFX() turns it on once there is
    // a target.
    if (!aimFXParent && !aimFXPrefabs.empty()) {
        const int pick = RandomModel::Range(static_cast<int>(aimFXPrefabs.size()));
        if (engine::GameObject* prefab = aimFXPrefabs[static_cast<size_t>(pick)].get()) {
            aimFXParent = engine::instantiate(prefab);
            aimFXParent->transform()->setParent(transform(), true);
            aimFXParent->setActive(false);
            aimFXParticles = aimFXParent->getComponentInChildren<engine::ParticleSystem>(true);
        }
    }
    if (!aimLine && aimLinePrefab) {
        engine::GameObject* line = engine::instantiate(aimLinePrefab.get());
        line->transform()->setParent(transform(), true);
        aimLine = line->getComponentInChildren<engine::LineRenderer>(true);
    }
}

void GameModeControllerLaunch::setupLayoutDelegate() {
    auto layout = std::make_shared<LevelLayoutDelegateLaunch>();
    layout->setSkipTilt(GameModeModel::isPlayingEndless() ? 1 : 0);
    layoutDelegate = layout;
}

void GameModeControllerLaunch::updateModeTitles() {
    GameModeController::updateModeTitles();
    if (startItem)
        startItem->hideTitle();
}

// ---- run ----

// ---- targets ----

ModeAudioModelAimed* GameModeControllerLaunch::aimedAudio() const {
    return audioModel.get();
}

LevelItem* GameModeControllerLaunch::findNextItem() {
    // The search starts from the last target and passes over pieces that are neither a launch item
    // nor the end, as those give the ball nothing to fly to.
    return LevelLayoutModel::nextItemWhere(lastTarget.get(), [](LevelItem* item) {
        return dynamic_cast<LevelItemLaunch*>(item) || dynamic_cast<LevelItemEnd*>(item);
    });
}

Vec3 GameModeControllerLaunch::getTargetForItem(LevelItem* item) {
    if (auto* launch = dynamic_cast<LevelItemLaunch*>(item); launch && launch->targetNode)
        return launch->targetNode->position();
    // The far end is one item length along the item's own up axis. An item at (0, 10) with size 4
    // and no tilt gives (0, 14). A launch item without a target node ends up here too.
    return item->getPosition() + item->transform()->up() * item->size;
}

const engine::Ref<engine::Transform>* GameModeControllerLaunch::finishLineOf(LevelItem* item) const {
    auto* end = dynamic_cast<LevelItemEnd*>(item);
    // The pointer leads into the end item itself, so it must not be kept beyond that item's life.
    return end ? &end->finishLine : nullptr;
}

// ---- taps and flight ----

bool GameModeControllerLaunch::readyToShoot() {
    // The tutorial has no button of its own: a tap while it is up puts it away and shoots nothing,
    // so that it never holds the run.
    if (tutorialParent && tutorialParent->activeInHierarchy() && mTutorialDialog &&
        mTutorialDialog->isShown()) {
        mTutorialDialog->hide(true);
        return false;
    }
    // A ball in flight refuses the tap, so a shot can't be redirected halfway.
    return activeBall && !flying(activeBall.get());
}

void GameModeControllerLaunch::shoot(LevelItem* target) {
    nextTargetPos = getTargetForItem(target);
    if (recolorTrail) {
        activeBall->updateTrailColor();
        if (aimFXParticles)
            aimFXParticles->clear();
    }
    // updateAimLine() returns early during a flight, so the line stays hidden until the ball is
    // down again. The zeroed time makes it grow from the ball anew.
    if (hideAimLineOnTap && aimLine) {
        aimLine->setEnabled(false);
        aimLineTime = 0.0f;
    }
    shootTo(nextTargetPos);
}

void GameModeControllerLaunch::shootTo(Vec3 point) {
    nextTargetPos = point;
    activeBall->moveTo(this, point, 0.0f, ColorBall::BallState::Resting, true);
}

void GameModeControllerLaunch::autoTapBall() {
    // The camera lets go of the ball first; otherwise it would follow the last rise and the ball
    // would not leave the view.
    if (gameCamera)
        gameCamera->trackObject(nullptr);
    if (activeBall)
        startRoutine(autoTapRepeat(activeBall));
}

// The finish: a zig-zag left, right, left, then a rise out of the view.
engine::Routine GameModeControllerLaunch::autoTapRepeat(engine::Ref<ColorBall> ball) {
    if (!ball)
        co_return;
    const Vec3 p = ball->getPosition();
    // All legs are measured from where the ball was at the start, not from the leg before. From
    // (0, 0) they are (-3, 2), (3, 4), (-3, 6) and (0, 15).
    const Vec3 legs[] = {{p.x - 3.0f, p.y + 2.0f, p.z},
                         {p.x + 3.0f, p.y + 4.0f, p.z},
                         {p.x - 3.0f, p.y + 6.0f, p.z},
                         {p.x, p.y + 15.0f, p.z}};
    for (size_t i = 0; i < std::size(legs); ++i) {
        if (i > 0)
            co_await engine::wait(0.3);
        // The ball may be gone after a wait, so it is tested again before each move.
        if (!ball)
            co_return;
        nextTargetPos = legs[i];
        ball->moveTo(this, legs[i], 0.0f, ColorBall::BallState::Resting, true);
    }
}

// ---- collectibles ----

void GameModeControllerLaunch::plainStarSpawning(GameSessionPrismhop*, Collectible* item) {
    // A bonus-upgradable star that missed the roll stays plain.
    if (item->allowBonusUpgrade || item->collectCount != 1 || !prefabPool)
        return;
    // Without a replacement from the schedule the star stays as it is.
    if (engine::GameObject* replacement = applyStarSchedule(true)) {
        // This flag is static and so seen by all collectibles; it must be up only while the
        // override is put in and lowered again straight after.
        Collectible::isOverriding = true;
        item->gameObject()->setName("overridden");
        item->setOverrideItem(prefabPool->getInstance(replacement), true, 1.0f);
        Collectible::isOverriding = false;
    }
}

void GameModeControllerLaunch::starMissed(LevelItemLaunch*, Collectible* star) {
    // A star already taken is no longer available, so it neither vanishes twice nor shows a poof.
    if (!star || !star->isAvailable())
        return;
    star->consumeItem();
    if (IGameEffects::active)
        IGameEffects::active->spawnStarPoof(star->getCollectPosition());
}

// ---- aim line and aim effect ----

void GameModeControllerLaunch::ManagedLateUpdate() {
    updateAimLine();
    updateAimFX();
    updateBonusMode();
}

void GameModeControllerLaunch::aimLinePoints(Vec3 start, Vec3 end, engine::Vec2 minMax, int count,
                                             std::vector<Vec3>& out) {
    out.resize(static_cast<size_t>(std::max(count, 0)));
    // A two-point line takes the exact ends and ignores minMax.
    if (count == 2) {
        out[0] = start;
        out[1] = end;
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The division is by count, not count - 1, so the last point lies short of minMax.y. With
        // 5 points and minMax (0, 0.8) the fractions are 0, 0.16, 0.32, 0.48 and 0.64.
        const float along = engine::Mathf::clamp01(static_cast<float>(i) / static_cast<float>(count));
        const float f = engine::Mathf::clamp01(minMax.x + (minMax.y - minMax.x) * along);
        out[static_cast<size_t>(i)] = start + (end - start) * f;
    }
}

void GameModeControllerLaunch::updateAimLine() {
    if (!activeBall || !aimLine)
        return;
    if (!aimFXParent || flying(activeBall.get())) {
        aimLineTime = 0.0f;
        return;
    }
    if (!useAimLine || !nextAimTransform) {
        aimLine->setEnabled(false);
        return;
    }
    aimLine->setEnabled(true);
    aimLineTime += playerDelta();
    // Past aimLineTimeMax the line keeps its full length. A maximum of zero also goes straight to
    // 1 and never reaches getPct().
    const float g = engine::Mathf::clamp01(
        aimLineTime < aimLineTimeMax ? Anim::getPct(aimLineTime, aimLineTimeMax, aimLineMode) : 1.0f);
    const Vec3 start = activeBall->getPosition();
    const Vec3 end = start + (nextAimTransform->position() - start) * g;
    aimLinePoints(start, end, aimFXMinMax, aimLine->positionCount(), mLinePoints);
    for (int i = 0; i < aimLine->positionCount(); ++i)
        aimLine->setPosition(i, mLinePoints[static_cast<size_t>(i)]);
    const engine::Color c = ballSpriteColor(activeBall.get());
    if (aimLine->useColorGradient) {
        // The keys are read from the line once and kept; later frames change only their colour.
        if (aimLineColors.empty())
            aimLineColors = aimLine->colorGradient.colorKeys();
        for (auto& key : aimLineColors)
            key.color = c;
        aimLine->colorGradient.setColorKeys(aimLineColors);
    } else {
        aimLine->startColor = c;
        // Without a gradient the line fades out toward the target in the ball's colour.
        aimLine->endColor = {c.r, c.g, c.b, 0.0f};
    }
}

void GameModeControllerLaunch::updateAimFX() {
    if (!activeBall)
        return;
    if (!aimFXParent || flying(activeBall.get())) {
        // The flag waits until the ball is down and has a target. The particles are then cleared
        // once, so none from the old place remain.
        clearParticles = true;
        aimFXTime = 0.0f;
        return;
    }
    if (!useAimFX) {
        aimFXParent->setActive(false);
        return;
    }
    if (!nextAimTransform) {
        aimFXParent->setActive(false);
    } else {
        aimFXParent->setActive(true);
        aimFXStart = activeBall->getPosition();
        aimFXEnd = nextAimTransform->position();
        const Vec3 d = aimFXEnd - aimFXStart;
        // With the ball on its target there is no direction to normalize, so the last rotation
        // stays.
        if (d.sqrMagnitude() > std::numeric_limits<float>::denorm_min()) {
            const Vec3 dir = d.normalized();
            // The effect points up at zero rotation: a target straight up gives 0 degrees, one to
            // the right -90, one to the left 90.
            aimFXParent->transform()->setRotation(
                engine::Quat::euler({0.0f, 0.0f, -std::atan2(dir.x, dir.y) * engine::Mathf::Rad2Deg}));
        }
        if (aimFXParticles) {
            if (clearParticles) {
                aimFXParticles->clear();
                clearParticles = false;
            }
            aimFXParticles->main.startColor = engine::MinMaxGradient(ballSpriteColor(activeBall.get()));
        }
    }
    aimFXTime += playerDelta();
    // The time wraps at each cycle, so with a cycle of 1 a time of 2.25 gives 0.25. If getPct()
    // yields 0.25 for that, minMax (0, 0.8) puts the effect at 0.2 of the way. The test keeps fmod
    // from a zero cycle.
    const float phase = aimFXCycle > 0.0f ? std::fmod(aimFXTime, aimFXCycle) : 0.0f;
    const float p = engine::Mathf::clamp01(Anim::getPct(phase, aimFXCycle, aimFXMode));
    const float f = engine::Mathf::clamp01(aimFXMinMax.x + (aimFXMinMax.y - aimFXMinMax.x) * p);
    aimFXParent->transform()->setPosition(aimFXStart + (aimFXEnd - aimFXStart) * f);
}
