/*
 * Moves a two-coloured paddle under drag input, keeps its width, collider and travel range in
 * step, and turns ball contacts into a new direction, colour and hit report. Drag calls end in
 * moveHorizontally(), which records the peak move in dragVel; the fixed update lets that peak
 * fade, and passVelocity() reads it when a ball hits. currentWidth links the parts: applyWidth()
 * sets it, and both the travel limits and the bounce angle are worked out from it. Sizes and
 * travel come from the game delegate, so they follow the mode once setDelegate() has run.
 */
#include "play/ColorPaddle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision2D.h"
#include "framework/TimeModel.h"
#include "levels/ICollideGameDelegate.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(ColorPaddle);

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float playerFixedDelta() {
    return TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Player);
}
} // namespace

// The start colours are not among the fields() entries, so they are taken here from the loaded
// half colours.
void ColorPaddle::awake() {
    state = PaddleState::Resting;
    mRB = getComponent<engine::Rigidbody2D>();
    startColorL = colorL;
    startColorR = colorR;
}

void ColorPaddle::start() {
    paintHalves();
}

void ColorPaddle::paintHalves() {
    if (spriteL)
        spriteL->color = ColorModel::getColor(colorL, false);
    if (spriteR)
        spriteR->color = ColorModel::getColor(colorR, false);
}

// With a null delegate updateWidth() returns early, so the paddle keeps its last width and limits.
void ColorPaddle::setDelegate(ICollideGameDelegate* newDel) {
    gameDelegate = newDel;
    updateWidth(0, false);
    paintHalves();
}

void ColorPaddle::setColors(ColorModel::Preset newColorL, ColorModel::Preset newColorR,
                            bool assignStartColor) {
    colorL = newColorL;
    colorR = newColorR;
    if (assignStartColor) {
        startColorL = newColorL;
        startColorR = newColorR;
    }
    paintHalves();
}

// Entering Moving refreshes the limits before the first move of a drag is clamped. Going to
// Resting also stops the body, so no leftover velocity carries it on.
void ColorPaddle::setState(PaddleState newState) {
    if (newState == PaddleState::Moving && state != PaddleState::Moving)
        updateMoveLimits();
    state = newState;
    if (newState == PaddleState::Resting && mRB)
        mRB->setVelocity({0.0f, 0.0f});
}

void ColorPaddle::teleport(Vec3 pos) {
    stopAllRoutines();
    setState(PaddleState::Resting);
    if (mRB)
        mRB->setPosition({pos.x, pos.y});
    transform()->setPosition(pos);
    lastPosition = mRB ? mRB->position() : Vec2{pos.x, pos.y};
    // Speed gathered before the jump is dropped, so it cannot add to the bonus of a later hit.
    dragVel = {0.0f, 0.0f};
    dragDampVel = {0.0f, 0.0f};
    resetPowerups();
}

bool ColorPaddle::dragStart(Vec2 inputPos) {
    if (state != PaddleState::Moving)
        setState(PaddleState::Moving);
    if (PrismhopCamera::instance)
        moveHorizontally(PrismhopCamera::instance->worldPos(inputPos));
    return true;
}

bool ColorPaddle::dragUpdate(Vec2 inputPos) {
    if (PrismhopCamera::instance)
        moveHorizontally(PrismhopCamera::instance->worldPos(inputPos));
    return true;
}

void ColorPaddle::dragEnd(Vec2) {
    setState(PaddleState::Resting);
}

void ColorPaddle::moveTo(Vec3 worldPos) {
    moveHorizontally(worldPos);
}

void ColorPaddle::moveHorizontally(Vec3 target) {
    lastPosition = mRB ? mRB->position() : Vec2{transform()->position().x, transform()->position().y};
    // A paddle grown near the edge of its range is pulled back inside on this move.
    const float x = std::clamp(target.x, std::min(moveMin.x, moveMax.x), std::max(moveMin.x, moveMax.x));
    const Vec2 to{x, lastPosition.y};
    if (mRB)
        mRB->movePosition(to);
    else
        transform()->setPosition({to.x, to.y, transform()->position().z});
    dragTarget = to;
    // A distance per move, not per second. Moves of 0.3, 1.2 and 0.4 with no physics step between
    // them leave 1.2.
    dragVel.x = std::max(dragVel.x, std::fabs(x - lastPosition.x));
}

void ColorPaddle::resetPowerups() {
    updateWidth(0, false);
    colorL = startColorL;
    colorR = startColorR;
    paintHalves();
    activePowerups.clear();
}

void ColorPaddle::addPowerupMagnet() {
    if (!hasPowerup(Collectible::Type::BrickPowerupMagnet))
        activePowerups.push_back(Collectible::Type::BrickPowerupMagnet);
}

// A second switch undoes the first. No entry goes into activePowerups, so hasPowerup() does not
// learn of it from here.
void ColorPaddle::addPowerupSwitch() {
    std::swap(colorL, colorR);
    paintHalves();
}

void ColorPaddle::addPowerupRocket(engine::GameObject* obj) {
    if (!obj)
        return;
    obj->setActive(true);
    obj->transform()->setParent(transform(), true);
}

bool ColorPaddle::hasPowerup(Collectible::Type type) const {
    return std::find(activePowerups.begin(), activePowerups.end(), type) != activePowerups.end();
}

void ColorPaddle::updateWidth(int step, bool animated) {
    if (!gameDelegate)
        return;
    const int s = gameDelegate->getPaddleSizeStep(step);
    currentSizeStep = s;
    if (!animated) {
        applyWidth(gameDelegate->getPaddleWidth(s));
        return;
    }
    // Starting from the present width lets a change that arrives during a running animation go on
    // without a jump.
    widthAnimStart = currentWidth;
    widthAnimEnd = gameDelegate->getPaddleWidth(s);
    widthAnimTime = widthAnimTimeMax;
}

void ColorPaddle::applyWidth(float w) {
    currentWidth = w;
    if (spriteL && spriteR) {
        const float h = spriteR->size.y;
        spriteL->size = {w * 0.5f, h};
        spriteR->size = {w * 0.5f, h};
    }
    if (colCapFull) {
        colCapFull->setSize({w, colCapFull->size().y});
        currentHeight = colCapFull->size().y;
    }
    updateMoveLimits();
}

void ColorPaddle::updateMoveLimits() {
    if (!gameDelegate)
        return;
    const Vec3 limits = gameDelegate->getMoveLimits();
    moveLimit = {limits.x, limits.y};
    // The centre may travel half the range less half the paddle, which keeps the edges inside:
    // limits.x 10 and width 2 give 5 - 1 = 4, so x runs from -4 to 4.
    const float half = limits.x * 0.5f - currentWidth * 0.5f;
    moveMax = {half, limits.y * 0.5f};
    moveMin = {-half, -limits.y * 0.5f};
}

void ColorPaddle::ManagedFixedUpdate() {
    const float dt = playerFixedDelta();
    // widthAnimTime counts down, so the elapsed time is the maximum minus it. From width 2 to 3, a
    // p of 0.5 gives 2.5.
    if (widthAnimTime > 0.0f) {
        widthAnimTime = std::max(0.0f, widthAnimTime - dt);
        const float p =
            Anim::getPct(widthAnimTimeMax - widthAnimTime, widthAnimTimeMax, widthAnimMode, &widthAnimCurve);
        applyWidth(widthAnimStart + p * (widthAnimEnd - widthAnimStart));
    }
    dragVel = Vec2::smoothDamp(dragVel, {0.0f, 0.0f}, dragDampVel, dragVelDampTime, dragVelMax, dt);
}

void ColorPaddle::onCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    auto* ball = other ? other->getComponentInParent<ColorBall>() : nullptr;
    if (!ball)
        return;
    // A collision with two or more contacts is only logged: no bounce, recolour or report follows
    // from it.
    if (collision.contactCount() >= 2) {
        engine::Log::info("Um .. ball and paddle hit " + std::to_string(collision.contactCount()));
        return;
    }
    bounceBall(ball);
}

void ColorPaddle::onTriggerEnter2D(engine::Collider2D* other) {
    if (auto* ball = other ? other->gameObject()->getComponentInParent<ColorBall>() : nullptr)
        bounceBall(ball);
}

// The offset becomes a share of the half width, and the falloff sets how fast the angle grows with
// it. At width 2 an offset of -0.5 gives b = -0.5; if the falloff returns 0.25, the default 0 to
// 70 degrees yield -17.5. A zero width counts as a centre hit.
float ColorPaddle::bounceAngleFor(float offset) const {
    const float half = currentWidth * 0.5f;
    const float b = half > 0.0f ? std::clamp(offset / half, -1.0f, 1.0f) : 0.0f;
    const float p = Anim::getPct(std::fabs(b), 1.0f, bounceAngleFalloffMode, &bounceAngleFalloffCurve);
    const float angle = bounceAngleMinMax.x + p * (bounceAngleMinMax.y - bounceAngleMinMax.x);
    return b < 0.0f ? -angle : angle;
}

float ColorPaddle::passVelocity() const {
    const float v = dragVel.magnitude();
    const float span = paddleSpeedPassLimit.y - paddleSpeedPassLimit.x;
    // With limits 0.5 to 2 and a bonus of 0 to 5, a drag speed of 1.25 gives t = 0.5 and a bonus
    // of 2.5. Equal limits would divide by zero, so they act as a plain threshold.
    const float t =
        span != 0.0f ? (v - paddleSpeedPassLimit.x) / span : (v > paddleSpeedPassLimit.x ? 1.0f : 0.0f);
    if (t <= 0.0f)
        return 0.0f;
    return paddleSpeedPassthrough.x +
           std::min(t, 1.0f) * (paddleSpeedPassthrough.y - paddleSpeedPassthrough.x);
}

void ColorPaddle::bounceBall(ColorBall* ball) {
    const Vec3 d = ball->getPosition() - transform()->position();
    // Projecting on the paddle's own right axis measures the offset along the paddle, even when it
    // is rotated.
    const float a = Vec3::dot(d, transform()->right());
    engine::Rigidbody2D* ballBody = ball->getRigidbody();
    const float vy = ball->getVelocity().y;
    const bool reflect =
        bounceDirOnly == 0 || (bounceDirOnly < 0 && vy < 0.0f) || (bounceDirOnly > 0 && vy > 0.0f);
    if (reflect && ballBody) {
        const float angle = bounceAngleFor(a) * kDegToRad;
        const float s = ball->getVelocity().magnitude();
        const float sign = bounceDirOnly < 0 ? 1.0f : bounceDirOnly > 0 ? -1.0f : (d.y < 0.0f ? -1.0f : 1.0f);
        // Sine and cosine share one angle, so the ball keeps its speed: 10 at 30 degrees becomes 5
        // across and about 8.66 up or down. The sign sends it against the direction it must come
        // from, or, when all balls bounce, to the side of the paddle it is on.
        ballBody->setVelocity({std::sin(angle) * s, std::cos(angle) * s * sign});
        ball->resetSlideNoise();
    }
    // Read before the recolour below, since the delegate is told both the old colour and the
    // colour of the half. Recolour and report also happen for a ball that was not reflected.
    const ColorModel::Preset ballColor = ball->getColorType();
    const bool hitSideR = a >= 0.0f;
    const ColorModel::Preset hitColor = hitSideR ? colorR : colorL;
    if (swapAnyBallColor || (gameDelegate && gameDelegate->canRecolorBall(this, ball))) {
        ball->setColor(hitColor);
        ball->updateTrailColor();
    }
    if (gameDelegate)
        gameDelegate->ballHitPaddle(ball, this, hitSideR, hitColor, ballColor, passVelocity());
}
