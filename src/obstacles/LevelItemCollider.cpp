/*
 * Passes the collision and trigger contacts of its object on to the level item in parent while
 * forwarding is on, and drops them when the item is gone.
 */
#include "obstacles/LevelItemCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(LevelItemCollider);

void LevelItemCollider::start() {
    mCol = getComponent<engine::Collider2D>();
}

void LevelItemCollider::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (overrideBallTriggers && parent)
        parent->collisionEnter(collision, gameObject());
}

void LevelItemCollider::onTriggerEnter2D(engine::Collider2D* other) {
    if (overrideBallTriggers && parent)
        parent->triggerEnter(other, mCol);
}
