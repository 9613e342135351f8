#include "levels/LevelItemBrick.h"

#include "engine/core/ComponentRegistry.h"
#include "obstacles/IColorBall.h"
#include "obstacles/ObstacleDamageModel.h"

ENGINE_REGISTER_COMPONENT(LevelItemBrick);

void LevelItemBrick::ballHitTrigger(IColorBall* ball) {
    ICollideGameDelegate* del = gameDelegate.get();
    if (!del)
        return;
    if (isBoundary) {
        del->ballHitBoundary(ball, this);
        return;
    }
    if (isInternalBoundary)
        del->ballHitBoundary(ball, this);
    if (auto* dmg = ball ? ball->getComponent<ObstacleDamageModel>() : nullptr)
        del->brickDamaged(this, dmg);
    del->ballHitBrick(ball, this);
}
