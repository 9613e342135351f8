#pragma once
#include "levels/ICollideGameDelegate.h"
#include "levels/LevelItem.h"

// A brick of the brick-breaking modes: breakable, a wall, or shielded until its shield breaks. It
// reports every ball contact to the mode behind its collision delegate.
class LevelItemBrick : public LevelItem {
public:
    engine::Ref<ICollideGameDelegate> gameDelegate;
    // A wall: never damaged.
    bool isBoundary = false;
    // A breakable brick that also counts as a wall for ball contacts.
    bool isInternalBoundary = false;
    bool isShieldedBrick = false;
    bool shieldBroken = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("isBoundary", &LevelItemBrick::isBoundary);
        f("isInternalBoundary", &LevelItemBrick::isInternalBoundary);
        f("isShieldedBrick", &LevelItemBrick::isShieldedBrick);
    }

    bool isShielded() const { return isShieldedBrick && !shieldBroken; }
    // A new ball contact: walls report a boundary hit only; other bricks report a boundary hit when
    // internal walls, the damage when the ball carries a damage model, then the brick hit.
    void ballHitTrigger(IColorBall* ball);
};
