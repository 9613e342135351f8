/*
 * Tests the object's world position on each managed update and takes it, or its hideParent, away
 * once an axis rule holds; becoming invisible leads to the same hide step. Updates arrive only
 * between onEnable and onDisable.
 */
#include "framework/DisableOutOfRange.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(DisableOutOfRange);

bool DisableOutOfRange::ruleHolds(KillRule rule, float value, float limit) {
    switch (rule) {
    case KillRule::Under:
        return value < limit;
    case KillRule::Over:
        return value > limit;
    // Outside and Inside measure distance from zero: with a limit of 10, Outside holds at 12 and
    // at -12.
    case KillRule::Outside:
        return std::fabs(value) > limit;
    case KillRule::Inside:
        return std::fabs(value) < limit;
    default:
        return false;
    }
}

void DisableOutOfRange::hide(engine::GameObject* own, engine::GameObject* hideParent, bool destroyIt) {
    engine::GameObject* target = hideParent ? hideParent : own;
    if (destroyIt)
        engine::destroy(target);
    else
        Extensions::Deactivate(target);
}

void DisableOutOfRange::onEnable() {
    // Each enabling must be seen anew before mustShowFirst lets it go.
    hasBeenVisible = false;
    ManagedUpdateController::RegisterUpdate(this);
}

void DisableOutOfRange::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void DisableOutOfRange::ManagedUpdate() {
    const engine::Vec3 p = transform()->position();
    if (killOnX != KillRule::Off && ruleHolds(killOnX, p.x, killPosition.x)) {
        hide(gameObject(), hideParent, destroyOffscreen);
        // Leaves now so the y rule cannot hide the same target twice.
        return;
    }
    if (killOnY != KillRule::Off && ruleHolds(killOnY, p.y, killPosition.y))
        hide(gameObject(), hideParent, destroyOffscreen);
}

void DisableOutOfRange::onBecameInvisible() {
    if (mustShowFirst && !hasBeenVisible)
        return;
    hide(gameObject(), hideParent, destroyOffscreen);
}
