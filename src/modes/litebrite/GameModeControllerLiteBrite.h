#pragma once
#include "modes/freedom/GameModeControllerFreedomFamily.h"

// The lights climb on the multipath stack, with the freedom family's switchers: taken ones above the
// ball come back, the first is hidden, only safe ones give continue points, half a switcher above it.
// A continue puts the ball on that point itself. The level's mode-event zones, endless items' too,
// report to this controller.
class GameModeControllerLiteBrite : public GameModeControllerFreedomFamily {
public:
    GameModeControllerLiteBrite() { switcherClearing = SwitcherClearing::HideLastCollected; }

    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    void endlessItemSpawned(LevelItem* newItem) override;
    void continueGame(LevelItem* hitObstacle) override;
};
