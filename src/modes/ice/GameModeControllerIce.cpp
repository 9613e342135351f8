/*
 * Slides a ball with a sled indicator along a horizontally stacked course: the tap on a resting
 * ball starts it and later taps go to jump. ManagedUpdate gives jumps back on the ground and turns
 * the indicator along the move made since the previous update, with prevBallPosition as its
 * memory. Code that puts the ball somewhere new, such as continueGame, calls resetSled so that the
 * leap is not read as a slide.
 */
#include "modes/ice/GameModeControllerIce.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "framework/AlertDialog.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutModel.h"
#include "modes/walking/WalkingCourse.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerIce);

using engine::Vec2;
using engine::Vec3;

// ---- set-up ----

void GameModeControllerIce::setupLayoutDelegate() {
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackHorizontal>();
    setupCameraBuffer();
}

void GameModeControllerIce::setupCameraBuffer() {
    walking::setObstacleBuffer(layoutDelegate.get(), obstacleCameraBuffer);
}

void GameModeControllerIce::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // The edges only show effects here: pits and spikes end a run, the view's sides do not.
    frameCamera(camera, cameraFieldWidth);
    camera->updateBoundaries();
    camera->rayOffsets = Vec3(cameraOffsets.x, cameraOffsets.y, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    camera->transform()->setEulerAngles({0.0f, 0.0f, cameraRotation});
    // The camera is drawn to the ray's line: raised by the offset, the course sits below the middle.
    const Vec3 origin = (activeBall ? activeBall->getPosition() : Vec3{}) + Vec3(0.0f, cameraOffsets.y, 0.0f);
    // Only the vertical offset enters the origin: a ball at (3, 2, 0) with cameraOffsets.y 1.5
    // gives (3, 3.5, 0).
    camera->setTrackingRay(origin, Vec3(cameraDir.x, cameraDir.y, 0.0f));
}

void GameModeControllerIce::beginGame() {
    GameModeController::beginGame();
    snapCamera(getBallStartPosition());
}

void GameModeControllerIce::snapCamera(Vec3 ballPos) {
    if (gameCamera)
        gameCamera->snapToPosition({ballPos.x + cameraOffsets.x, ballPos.y + cameraOffsets.y, ballPos.z});
}

// ---- run ----

void GameModeControllerIce::reset() {
    GameModeControllerWalking::reset();
    if (startPivot)
        startPivot->gameObject()->setActive(true);
    resetSled();
}

void GameModeControllerIce::trackBall(bool firstBall) {
    trackRestingBall(firstBall, true);
    resetSled();
}

void GameModeControllerIce::endlessLevelReset() {
    GameModeController::endlessLevelReset();
    if (startPivot)
        startPivot->colorCorrection();
}

bool GameModeControllerIce::tapStart(engine::Vec2 screenPos) {
    if (!activeBall)
        return false;
    if (activeBall->state == ColorBall::BallState::Resting) {
        // The first tap only sets the sled sliding.
        startWalk();
        return true;
    }
    return jump(screenPos);
}

void GameModeControllerIce::playTapSound() {
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
}

void GameModeControllerIce::ManagedUpdate() {
    GameModeControllerWalking::ManagedUpdate();
    ColorBall* ball = activeBall.get();
    if (!ball)
        return;
    // FLT_MIN is the smallest positive normal float, so the last test means "not rising". A ball
    // that has just jumped may still be reported on the ground; without the test its jump would be
    // given back at once.
    if (ball->state == ColorBall::BallState::Walking && ball->getWalkingOnGround() &&
        ball->getVelocity().y <= FLT_MIN)
        currNumJumps = 0;
    ballRotation();
}

// Gives the path's signed angle from the x axis, pulled toward neutral: factor 0 holds neutral, 1
// follows the path fully. With d (1, -1, 0) the path is -45; neutral 5 and factor 0.5 then give 5
// + (-50) * 0.5 = -20.
float GameModeControllerIce::sledAngle(Vec3 d, float neutral, float factor) {
    float path = 0.0f;
    const float planar = std::sqrt(d.x * d.x + d.y * d.y);
    if (planar >= 1e-15f) {
        // Rounding can push the ratio just past 1, where acos returns NaN.
        const float cosine = std::clamp(d.x / planar, -1.0f, 1.0f);
        path = std::acos(cosine) * engine::Mathf::Rad2Deg;
        if (d.y < 0.0f)
            path = -path;
    }
    return neutral + (path - neutral) * factor;
}

void GameModeControllerIce::ballRotation() {
    ColorBall* ball = activeBall.get();
    if (!ball || !ball->getRigidbody() || !ball->ballDirectionIndicator)
        return;
    engine::Transform* sled = ball->ballDirectionIndicator->transform();
    // Read back as 0..360; the easing below wants the signed angle.
    float a = sled->localEulerAngles().z;
    // An angle of 350 becomes -10, so easing toward 0 gives -9 and not 315.
    if (a > 180.0f)
        a -= 360.0f;
    const Vec3 pos = ball->getPosition();
    if (ball->state != ColorBall::BallState::Resting) {
        const Vec3 d = pos - prevBallPosition;
        const float len = d.magnitude();
        // Tiny moves have no steady direction and a move of 1 or more is taken as a relocation, so
        // either keeps the angle shown.
        if (len > 0.01f && len < 1.0f)
            a = sledAngle(d, sledNeutralAngle, sledRotationFactor);
    } else {
        // Each update closes a tenth of the gap: 20 eased toward 0 gives 18, then 16.2.
        a = a * 0.9f + sledNeutralAngle * 0.1f;
    }
    sled->setLocalEulerAngles({0.0f, 0.0f, a});
    prevBallPosition = pos;
}

void GameModeControllerIce::resetSled() {
    if (!activeBall || !activeBall->ballDirectionIndicator)
        return;
    // With the ball well away from this point, the next difference is longer than 1, so
    // ballRotation keeps the angle and then stores the real position.
    prevBallPosition = Vec3(-99.0f, -99.0f, -99.0f);
    activeBall->ballDirectionIndicator->transform()->setLocalEulerAngles({});
}

// ---- continues ----

Vec3 GameModeControllerIce::continuePoint(LevelItem* hitObstacle) {
    auto* block = dynamic_cast<LevelItemIce*>(hitObstacle);
    // A part of an ice block leads to the block itself.
    if (!block && hitObstacle)
        if (engine::Transform* parent = hitObstacle->transform()->parent())
            block = parent->gameObject()->getComponent<LevelItemIce>();
    // A block at y 3 with platformHeight 2 gives y 6, one unit above the platform height; without
    // a block, getSafeLocation decides.
    if (block)
        return block->getPosition() + Vec3(0.0f, block->platformHeight + 1.0f, 0.0f);
    return getSafeLocation(hitObstacle);
}

void GameModeControllerIce::continueGame(LevelItem* hitObstacle) {
    const Vec3 point = continuePoint(hitObstacle);
    continueAt(point);
    if (!activeBall)
        return;
    snapCamera(point);
    resetSled();
    activeBall->setResting();
    activeBall->enableModeTrail(true);
    activeBall->setWalkingDirection(true);
    // ManagedUpdate clears the count only for a walking ball, so a resting one needs it done here.
    currNumJumps = 0;
}

// ---- endless ----

void GameModeControllerIce::endlessItemSpawned(LevelItem* newItem) {
    GameModeController::endlessItemSpawned(newItem);
    // Zones on an item that spawns during the run get this controller here, as the item appears.
    if (newItem)
        walking::delegateZones(newItem->gameObject(), this, nullptr);
}
