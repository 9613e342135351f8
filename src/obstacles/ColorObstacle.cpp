#include "obstacles/ColorObstacle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/LevelItem.h"
#include "play/ColorBall.h"
#include "play/GameController.h"

ENGINE_REGISTER_COMPONENT(ColorObstacle);

void ColorObstacle::onEnable() {
    if (!itemParent)
        itemParent = getComponentInParent<LevelItem>();
    if (!mRB)
        mRB = getComponent<engine::Rigidbody2D>();
    if (std::find(ActiveObstacles.begin(), ActiveObstacles.end(), engine::Ref<ColorObstacle>(this)) ==
        ActiveObstacles.end())
        ActiveObstacles.emplace_back(this);
}

void ColorObstacle::onDisable() {
    std::erase_if(ActiveObstacles,
                  [this](const engine::Ref<ColorObstacle>& o) { return !o || o.get() == this; });
}

void ColorObstacle::pause() {
    if (!mRB || paused)
        return;
    paused = true;
    pauseVelocity = mRB->velocity();
    pauseAngular = mRB->angularVelocity();
    pauseKinematic = mRB->isKinematic();
    mRB->setIsKinematic(true);
    mRB->setVelocity({});
    mRB->setAngularVelocity(0.0f);
}

void ColorObstacle::unpause() {
    if (!mRB || !paused)
        return;
    paused = false;
    mRB->setIsKinematic(pauseKinematic);
    mRB->setVelocity(pauseVelocity);
    mRB->setAngularVelocity(pauseAngular);
    mRB->wakeUp();
}

// Over a copy: pausing never changes the list, but a part's own callbacks might.
void ColorObstacle::pauseAll() {
    const auto parts = ActiveObstacles;
    for (const auto& o : parts)
        if (o)
            o->pause();
}

void ColorObstacle::unpauseAll() {
    const auto parts = ActiveObstacles;
    for (const auto& o : parts)
        if (o)
            o->unpause();
}

void ColorObstacle::start() {
    gameDelegate = GameController::activeGameController.get();
}

void ColorObstacle::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled() || !other || !gameDelegate)
        return;
    auto* ball = other->getComponent<ColorBall>();
    if (!ball || ball->colorType == colorType)
        return;
    if (colorType == ColorModel::Preset::Kill)
        gameDelegate->hitKill(ball, other->gameObject());
    else
        gameDelegate->hitObstacle(ball, itemParent.get());
}
