/*
 * Throws pooled copies of one prefab into the camera's view on a countdown and reports touches on
 * them as collections of the spawner. Each fixed update first refreshes the camera rate, then
 * counts down and fires; the rate slides the launch speed between the slow and fast ranges. A
 * touch on a thrown item arrives in triggerEntered, which remembers the item, and consumeItem
 * hides it and sets the wait for the next throw. Until startInstance has built the pool, fire does
 * nothing.
 */
#include "levels/BallisticSpawner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/ICollectibleDelegate.h"
#include "obstacles/IColorBall.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(BallisticSpawner);

namespace {
constexpr float kTinyLength = 0.00001f;
// How far below the view a falling thrown item must be before it counts as gone.
constexpr float kFallenMargin = 2.0f;

engine::Vec3 normalisedOrZero(engine::Vec3 v) {
    return v.magnitude() <= kTinyLength ? engine::Vec3{} : v.normalized();
}

// The countdown and the camera follower share the level channel's time, so whatever slows that
// channel slows both alike.
float levelDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
}
} // namespace

void BallisticSpawner::startInstance() {
    // The pool replaces the shown item: the spawner itself never appears.
    prefabPool = std::make_unique<PrefabPool>(gameObject());
    if (prefab)
        prefabPool->warmup(prefab.get(), 1);
    setupDelegate();
    useFirstFireTime = true;
    lastHitItem = nullptr;
    timeRemain = fireTimeStart;
}

void BallisticSpawner::reset() {
    LevelItem::reset();
    disableUntilHeight = false;
    useFirstFireTime = true;
    timeRemain = fireTimeStart;
    resetCameraSpeed();
}

void BallisticSpawner::trackCamera(PrismhopCamera* newCam) {
    gameCamera = newCam;
    resetCameraSpeed();
}

// Puts the follower right on the camera, so that a new or moved camera doesn't read as a fast
// climb. cameraMoveRate keeps its value until the next fixed update.
void BallisticSpawner::resetCameraSpeed() {
    if (!gameCamera)
        return;
    smoothTarget = gameCamera->transform()->position();
    smoothVelocity = {};
}

// Replaces the base steps: consumed stays unset and no respawn timer starts, so the spawner goes
// on throwing. The wait becomes delayAfterCollect whatever was left of the old one.
void BallisticSpawner::consumeItem() {
    if (lastHitItem)
        lastHitItem->setActive(false);
    timeRemain = delayAfterCollect;
}

// A respawn shows nothing here; it has the pool deactivate the prefab's instances, while the
// countdown runs on.
void BallisticSpawner::spawnItem(bool /*animated*/) {
    if (prefabPool && prefab)
        prefabPool->deactivateAll(prefab.get());
}

void BallisticSpawner::ManagedFixedUpdate() {
    // Done even while disabled, so the rate is current when firing resumes; the countdown stands
    // still meanwhile.
    updateCameraSpeed();
    if (disableUntilHeight)
        return;
    timeRemain -= levelDelta();
    if (timeRemain <= 0.0f) {
        timeRemain = useFirstFireTime ? fireTimeStart : fireTime;
        fire();
    }
}

void BallisticSpawner::updateCameraSpeed() {
    if (!gameCamera)
        return;
    const engine::Vec3 camPos = gameCamera->transform()->position();
    // The follower trails the camera, and the gap between them stands for speed.
    smoothTarget = engine::Vec3::smoothDamp(smoothTarget, camPos, smoothVelocity, smoothTimeCamera,
                                            smoothSpeedMax, levelDelta());
    // A camera below its follower is going down, which counts as slow however wide the gap.
    if (camPos.y < smoothTarget.y) {
        cameraMoveRate = 0.0f;
        return;
    }
    const float d = (camPos - smoothTarget).magnitude();
    const float a = cameraTrackingSlowFast.x;
    const float b = cameraTrackingSlowFast.y;
    // With limits 1 and 3 a gap of 2 gives a rate of 0.5. Equal limits would divide by zero, so
    // equal or reversed ones give a plain step at the first limit.
    if (b > a)
        cameraMoveRate = std::clamp((d - a) / (b - a), 0.0f, 1.0f);
    else
        cameraMoveRate = d > a ? 1.0f : 0.0f;
}

void BallisticSpawner::recallFallenItems() {
    if (!gameCamera)
        return;
    const float bottom = gameCamera->ViewportToWorldPoint({0.5f, 0.0f, cameraDepth()}).y - kFallenMargin;
    const std::vector<engine::Transform*> children = transform()->children();
    for (engine::Transform* child : children) {
        engine::GameObject* item = child->gameObject();
        if (!item->activeSelf() || child->position().y >= bottom)
            continue;
        // A fresh throw can start below this line too, so an item with a body goes only when it is
        // falling. One without a body goes at once.
        auto* body = item->getComponentInChildren<engine::Rigidbody2D>();
        if (!body || body->velocity().y < 0.0f)
            item->setActive(false);
    }
}

void BallisticSpawner::fire() {
    if (!prefabPool || !prefab)
        return;
    // A thrown item that fell back out of the view is taken again rather than falling for ever.
    recallFallenItems();
    // When the pool gives nothing this throw is skipped; the countdown has already restarted, so
    // the next try comes a full period later.
    engine::GameObject* thrown = prefabPool->getInstance(prefab.get());
    if (!thrown)
        return;
    // Makes the item's triggers answer to this spawner, so their touches reach triggerEntered.
    setupTriggers(thrown);
    const engine::Vec3 start = getFirePosition();
    const engine::Vec3 aim = getFireTargetPosition(start);
    thrown->transform()->setPosition(start);
    if (auto* body = thrown->getComponentInChildren<engine::Rigidbody2D>()) {
        body->setVelocity({});
        const engine::Vec3 dir = normalisedOrZero(aim - start);
        body->wakeUp();
        const float r = std::clamp(cameraMoveRate, 0.0f, 1.0f);
        // Both ends of the speed range slide with the rate: at 0.5 the defaults 8 to 10 and 10 to
        // 12 give 9 to 11.
        const float lo = fireSpeedsSlow.x + (fireSpeedsFast.x - fireSpeedsSlow.x) * r;
        const float hi = fireSpeedsSlow.y + (fireSpeedsFast.y - fireSpeedsSlow.y) * r;
        const float speed = RandomModel::Range(lo, hi);
        body->setVelocity(engine::Vec2{dir.x, dir.y} * speed);
    }
    const float s = RandomModel::Range(fireScaleRangeMinMax.x, fireScaleRangeMinMax.y);
    for (auto* ps : thrown->getComponentsInChildren<engine::ParticleSystem>(true))
        if (ps->gameObject() != thrown)
            ps->transform()->setLocalScale({s, s, s});
    if (spawnDelegate)
        spawnDelegate->itemSpawned(this, thrown);
}

engine::Vec3 BallisticSpawner::getFirePosition() {
    return fireMode == FireMode::RandomFromSide ? getFirePositionAngle() : transform()->position();
}

float BallisticSpawner::cameraDepth() const {
    return gameCamera ? std::abs(transform()->position().z - gameCamera->transform()->position().z) : 0.0f;
}

engine::Vec3 BallisticSpawner::getFirePositionAngle() {
    float theta = RandomModel::Range(firingSideAngles.x, firingSideAngles.y);
    if (firingMirrorSides && RandomModel::Bool())
        theta = -theta;
    if (!gameCamera)
        return transform()->position();
    // The view points are taken at the spawner's own depth from the camera.
    const float depth = cameraDepth();
    const engine::Vec3 centre = gameCamera->ViewportToWorldPoint({0.5f, 0.5f, depth});
    const float radius = (gameCamera->ViewportToWorldPoint({0.0f, 0.0f, depth}) - centre).magnitude();
    const float rad = theta * engine::Mathf::Deg2Rad;
    // The start lies on a circle round the view's centre that passes through its corner. Angles
    // run from straight up, hence sine for x: 130 degrees gives about 0.77 radii right and 0.64
    // down, and the mirrored -130 the same on the left.
    return centre + engine::Vec3{std::sin(rad), std::cos(rad), 0.0f} * radius;
}

engine::Vec3 BallisticSpawner::getFireTargetPosition(engine::Vec3 firePos) const {
    // Without a camera the aim equals the start, so fire finds no direction and the item gets no
    // launch speed.
    if (!gameCamera)
        return firePos;
    const engine::Vec3 toCam = gameCamera->transform()->position() - firePos;
    // A camera lying to the left of the start means a throw from the right. The aim is then 0.55,
    // just short of the middle on the thrower's own side.
    const bool fromRight = engine::Vec3::dot(toCam, gameCamera->transform()->right()) < 0.0f;
    return gameCamera->ViewportToWorldPoint({fromRight ? 0.55f : 0.45f, 1.0f, cameraDepth()});
}

void BallisticSpawner::triggerEntered(engine::Collider2D* other, engine::Collider2D* triggerObj) {
    // Noted before the report, so that a consumeItem called during collectItem finds the item to
    // hide.
    if (triggerObj)
        lastHitItem = triggerObj->gameObject();
    if (!other)
        return;
    // Every touch reports: the spawner itself is never consumed.
    if (auto* ball = other->getComponent<IColorBall>(); ball && gameDelegate)
        gameDelegate->collectItem(this, ball, nullptr);
}

engine::Vec3 BallisticSpawner::computeFiringVelocity(engine::Vec3 fromPos, engine::Vec3 toPos,
                                                     float gravScale) {
    const engine::Vec3 d = toPos - fromPos;
    const float g = engine::Physics2D::gravity().y;
    if (d.y > 0.0f && g * gravScale != 0.0f) {
        // vy is the speed that gravity uses up over a climb of d.y, and t the time that takes.
        // With gravity -10, scale 1 and d of (4, 5), vy is 10, t is 1 and the result is (4, 10).
        const float vy = std::sqrt(std::abs(2.0f * g * gravScale * d.y));
        const float t = vy / std::abs(g * gravScale);
        return {d.x / t, vy, 0.0f};
    }
    // A target not above the start, or no gravity, allows no such arc: the answer is a straight
    // shot at speed 10, or zero when the points coincide.
    return normalisedOrZero(d) * 10.0f;
}

void BallisticSpawner::reportCameraParams() const {
    const float camY = gameCamera ? gameCamera->transform()->position().y : 0.0f;
    const float dist = gameCamera ? (gameCamera->transform()->position() - smoothTarget).magnitude() : 0.0f;
    std::ostringstream line;
    line << "Camera pos " << camY << " tracked " << smoothTarget.y << " dist " << dist << " rate "
         << cameraMoveRate;
    engine::Log::info(line.str());
}
