/*
 * Turns the visible state of the sprite pieces into the availability of the parent collectible.
 * changeSpriteActive() shows or hides one piece and applies the result at once, while
 * enableSpritePieces() only shows pieces, so collectibleActivation() must follow before the parent
 * changes. Enabled unlockables also keep themselves in a shared list.
 */
#include "levels/UnlockableCollectible.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Extensions.h"
#include "items/TriggerEndGoal.h"
#include "levels/Collectible.h"

ENGINE_REGISTER_COMPONENT(UnlockableCollectible);

ENGINE_RESET_EACH_RUN(UnlockableCollectible) {
    // The static list outlives a run, and its raw pointers could dangle in the next one.
    UnlockableCollectible::unlockables.clear();
}

void UnlockableCollectible::onEnable() {
    if (std::find(unlockables.begin(), unlockables.end(), this) == unlockables.end())
        unlockables.push_back(this);
}

void UnlockableCollectible::onDisable() {
    // Disabling edits the shared list, so a loop walking it must not disable an entry midway.
    std::erase(unlockables, this);
}

bool UnlockableCollectible::checkIfShouldActivate() {
    // An empty piece counts as not showing, so one unset reference keeps the collectible locked.
    return std::all_of(spritePieces.begin(), spritePieces.end(),
                       [](const auto& piece) { return piece && piece->isEnabled(); });
}

void UnlockableCollectible::collectibleActivation() {
    if (!parent)
        return;
    if (checkIfShouldActivate()) {
        parent->enableColliders(true);
        parent->collectCount = originalCollectCount;
        Extensions::Activate(activeIfAvailable);
        Extensions::Deactivate(activeIfUnavailable);
        return;
    }
    // A locked pick-up that ends the level stays touchable, but counts nothing.
    const bool endsLevel = parent->getComponentInChildren<TriggerEndGoal>(true) != nullptr;
    parent->enableColliders(endsLevel);
    if (endsLevel)
        parent->collectCount = 0;
    Extensions::Deactivate(activeIfAvailable);
    for (const auto& object : activeIfUnavailable) {
        if (!object)
            continue;
        Extensions::Activate(object.get());
        if (auto* col = object->getComponent<engine::Collider2D>())
            col->setEnabled(true);
    }
}

bool UnlockableCollectible::changeSpriteActive(int num, bool enabled) {
    if (num < 0 || num >= static_cast<int>(spritePieces.size()) || !spritePieces[num])
        return false;
    spritePieces[num]->setEnabled(enabled);
    collectibleActivation();
    return true;
}

bool UnlockableCollectible::enableSpritePieces(int num) {
    // Clamped to the list: with four pieces, 6 shows four, and zero or less shows none.
    const int n = std::min(num, static_cast<int>(spritePieces.size()));
    for (int i = 0; i < n; ++i)
        if (spritePieces[i])
            spritePieces[i]->setEnabled(true);
    return false;
}
