/*
 * Runs the mode on a multipath vertical stack layout and makes this controller the delegate of its
 * TriggerModeEvent zones. It also adjusts lastSafePos on collection, the point from which
 * continueGame resumes.
 */
#include "modes/litebrite/GameModeControllerLiteBrite.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerLiteBrite);

void GameModeControllerLiteBrite::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerLiteBrite::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeControllerFreedomFamily::setupStartItem(obstacleParent);
    TriggerModeEvent::setAllDelegates(this);
}

// Pieces spawned during endless play arrive after the call in setupStartItem, so their zones are
// given the delegate here.
void GameModeControllerLiteBrite::endlessItemSpawned(LevelItem* newItem) {
    if (!newItem)
        return;
    for (TriggerModeEvent* zone : newItem->gameObject()->getComponentsInChildren<TriggerModeEvent>(true))
        zone->setGameDelegate(this);
}

void GameModeControllerLiteBrite::itemCollected(Collectible* item, ColorBall* ball,
                                                engine::GameObject* paddle) {
    GameModeControllerFreedomFamily::itemCollected(item, ball, paddle);
    // Checked after the base call, so the lift applies only if this item is then the last
    // collected one. A size of 2 raises the continue point by 1.
    if (item && item == lastCollectedItem.get())
        lastSafePos.y += item->size * 0.5f;
}

// The obstacle that was hit has no influence on where play resumes.
void GameModeControllerLiteBrite::continueGame(LevelItem* hitObstacle) {
    // Straight onto the stored point; the layout model is not asked.
    continueAt(lastSafePos);
    enableItemSwitchers();
    clearNearestSwitcher(switcherClearing);
}
