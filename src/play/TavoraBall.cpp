#include "play/TavoraBall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/TavoraBallCollider.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(TavoraBall);

void TavoraBall::awake() {
    if (!colorBall)
        colorBall = getComponent<ColorBall>();
}

void TavoraBall::SetTavoraBall() {
    if (!colorBall)
        return;
    // A pooled instance may have woken before: it can wait again.
    setEnabled(true);
    colorBall->setEnabled(false);
    mWaiting = true;
}

void TavoraBall::onCollisionEnter2D(const engine::Collision2D& collision) {
    touched(collision.collider());
}

// The field's walls are triggers the sliding ball sweeps; an inert body meets them only as triggers.
void TavoraBall::onTriggerEnter2D(engine::Collider2D* other) {
    touched(other);
}

void TavoraBall::touched(engine::Collider2D* other) {
    if (!mWaiting || !colorBall || colorBall->isEnabled() || !other)
        return;
    auto* marker = other->getComponent<TavoraBallCollider>();
    if (!marker || !marker->triggerTavoraball)
        return;
    wake();
    setEnabled(false);
}

void TavoraBall::wake() {
    mWaiting = false;
    // Back out of the wall it has just entered, two physics steps along its way, so that its sweep
    // meets that wall as any sliding ball's would instead of starting inside it.
    if (engine::Rigidbody2D* body = colorBall->getComponent<engine::Rigidbody2D>()) {
        const engine::Vec2 back =
            body->position() - body->velocity() * (2.0f * engine::Time::fixedDeltaTime());
        body->setPosition(back);
        const engine::Vec3 p = colorBall->transform()->position();
        colorBall->transform()->setPosition({back.x, back.y, p.z});
        colorBall->lastPosition = back;
    }
    colorBall->setEnabled(true);
    colorBall->setAlpha(1.0f);
    colorBall->clearPowerupObject();
}

void TavoraBall::onDisable() {
    if (mWaiting && colorBall)
        wake();
}
