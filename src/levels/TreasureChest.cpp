/*
 * Switches a chest between locked and unlocked by keyCollected, and reacts once to the ball's
 * touch. collectibleActivation() applies the state to the parent collectible, the blocking
 * collider and the two object lists; triggerEntered() plays the opening animation and leaves the
 * payout to the delegate. reset() clears both flags but leaves the object lists alone until
 * collectibleActivation() runs again.
 */
#include "levels/TreasureChest.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Extensions.h"
#include "items/TriggerEndGoal.h"
#include "levels/Collectible.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TreasureChest);

void TreasureChest::reset() {
    collected = false;
    keyCollected = false;
    if (blockingCol)
        blockingCol->setEnabled(true);
}

void TreasureChest::collectibleActivation() {
    if (keyCollected) {
        if (parent)
            parent->enableColliders(true);
        // With an opening animation the chest blocks until the handler has paid the prize.
        if (blockingCol)
            blockingCol->setEnabled(collectAnim != nullptr);
        if (parent)
            parent->collectCount = originalCollectCount;
        Extensions::Activate(activeIfAvailable);
        Extensions::Deactivate(activeIfUnavailable);
        return;
    }
    if (parent) {
        // Unlike the base class, a locked chest turns the parent's colliders off even when it
        // holds the end goal.
        parent->enableColliders(false);
        if (parent->getComponentInChildren<TriggerEndGoal>(true))
            parent->collectCount = 0;
    }
    if (blockingCol)
        blockingCol->setEnabled(true);
    Extensions::Deactivate(activeIfAvailable);
    for (const auto& object : activeIfUnavailable) {
        if (!object)
            continue;
        Extensions::Activate(object.get());
        if (auto* col = object->getComponent<engine::Collider2D>())
            col->setEnabled(true);
    }
}

void TreasureChest::triggerEntered(engine::Collider2D* other) {
    if (collected || !other || !other->getComponent<IColorBall>())
        return;
    collected = true;
    // Without an animation the delegate is not called; in that case unlocking leaves the blocking
    // collider off and the parent's colliders on.
    if (!collectAnim)
        return;
    if (collectAnim->currentStateName() == collectAnimName)
        return;
    collectAnim->play(collectAnimName);
    if (del)
        del->collectOnDelay(parent.get(), collectDelayTime, collectAnim.get(), collectAnimName);
}
