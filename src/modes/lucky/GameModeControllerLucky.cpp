#include "modes/lucky/GameModeControllerLucky.h"

#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "items/ICollectibleDelegate.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/UnlockableCollectible.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/LevelPieceMarker.h"
#include "play/ModeTitleView.h"
#include "play/TutorialLayer.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerLucky);

namespace {

using Type = Collectible::Type;

// A null item is no clover piece, which lets collectItem return before it touches the item.
bool isCloverPiece(const Collectible* item) {
    return item && (item->type == Type::KeyPiece || item->type == Type::Unlockable);
}

// The physics test scene's receiver: set only where no game scene controller runs.
ICollectibleDelegate* testSceneCollector() {
    return GameControllerPrismhop::instance ? nullptr : Collectible::sceneDelegate.get();
}

} // namespace

void GameModeControllerLucky::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerVerticalConstantMotion::activate(delegate, camera);
    viewTutorial();
}

void GameModeControllerLucky::viewTutorial() {
    const int levelNumber = AppModel::ActiveDisplayLevel + 1;
    if (modeTutorialPrefab && levelNumber < minLevelForScoringTutorial)
        showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
    if (modeTutorial || !cloverTutorialPrefab || levelNumber < minLevelForScoringTutorial)
        return;
    showModeTutorial(cloverTutorialPrefab.get(), forceTutorial, cloverTutorial, cloverTutorialDialog,
                     "CloverTutorial");
}

void GameModeControllerLucky::beginGame() {
    GameModeControllerVerticalConstantMotion::beginGame();
    // Replacements need the game scene's controller; items that spawn before this point are judged
    // by the earlier value of enableReplacement.
    if (GameControllerPrismhop::instance)
        enableReplacement = true;
    updateClovers();
}

void GameModeControllerLucky::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertConstantMotion>();
    setupCameraBuffer();
    layoutDelegate->setStartPosition(-7.0f);
}

void GameModeControllerLucky::setupCompositionDelegate() {
    auto lucky = std::make_shared<LevelCompositionDelegateLucky>();
    lucky->setSchedule(&endlessCloverSchedule);
    lucky->setFullClover(fullClover.get());
    compositionDelegate = lucky;
}

bool GameModeControllerLucky::isCloverLevel() {
    // Counts from zero, so levels 3, 7 and 11 pass. This reads ActiveLevel, while the markers are
    // keyed by ActiveDisplayLevel.
    return AppModel::ActiveLevel % 4 == 3;
}

std::array<bool, 4> GameModeControllerLucky::leavesGathered(int level) {
    std::array<bool, 4> flags{};
    if (level < 3)
        return flags;
    // For level 7 the flags 0 to 3 stand for levels 4, 5, 6 and 7; the guard above keeps the first
    // index from going negative.
    for (int i = 0; i < 4; ++i)
        flags[i] = isLevelLeafCollected(level - 3 + i);
    return flags;
}

bool GameModeControllerLucky::isLevelLeafCollected(int level) {
    // The marker name must match the one collectItem hands over, or a taken leaf would never be
    // found again.
    return LevelPieceMarker::isCollected("clover", level);
}

bool GameModeControllerLucky::isLevelFullCloverCollected(int level) {
    return LevelPieceMarker::isCollected("fullclover", level);
}

void GameModeControllerLucky::updateClovers() {
    // The test scene passes whatever its level is; in the game, endless play and levels without a
    // full clover leave the pieces untouched.
    if (!testSceneCollector() && (GameModeModel::isPlayingEndless() || !isCloverLevel()))
        return;
    const std::array<bool, 4> flags = leavesGathered(AppModel::ActiveDisplayLevel);
    for (UnlockableCollectible* clover : UnlockableCollectible::unlockables)
        for (int i = 0; i < 4; ++i)
            clover->changeSpriteActive(i, flags[i]);
}

void GameModeControllerLucky::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    if (!item)
        return;
    if (!isCloverPiece(item)) {
        itemSpawningStandard(game, item);
        return;
    }
    engine::GameObject* replacement = nullptr;
    // Endless play has no per-level memory to honour, so its clover pieces are never swapped.
    if (!GameModeModel::isPlayingEndless() && enableReplacement) {
        const int level = AppModel::ActiveDisplayLevel;
        if (item->type == Type::Unlockable && isLevelFullCloverCollected(level))
            replacement = replaceFullClover.get();
        else if (item->type == Type::KeyPiece && isLevelLeafCollected(level))
            replacement = replaceLuckyClover.get();
    }
    // Without a pool or a replacement prefab, the item falls through and appears as an ordinary
    // pick-up.
    if (replacement && prefabPool) {
        showReplacement(item, replacement);
        return;
    }
    // A pooled pick-up replaced on an earlier level is whole again; a full clover answers to its pieces.
    item->enableRenderers(true, item->item.get());
    item->enableColliders(true);
    if (item->type == Type::Unlockable)
        updateClovers();
}

bool GameModeControllerLucky::canCollectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                             engine::GameObject*) {
    return item && (item->type == Type::Prismhop || item->type == Type::Star || isCloverPiece(item));
}

bool GameModeControllerLucky::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                          engine::GameObject*) {
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    if (!isCloverPiece(item))
        return true;
    if (!game) {
        // The test scene counts nothing: a leaf or clover shows and sounds as a star there, the
        // stars and switchers it handles itself.
        if (ICollectibleDelegate* scene = testSceneCollector())
            scene->collectStar(item, item->getCollectCount(), true);
        return true;
    }
    const int level = AppModel::ActiveDisplayLevel;
    // Other types have returned by now, so anything but a leaf is a full clover.
    if (item->type != Type::KeyPiece) {
        game->collectMarkedPiece(item, LevelPieceMarker::name("fullclover", level));
        return true;
    }
    game->collectMarkedPiece(item, LevelPieceMarker::name("clover", level));
    // Comes after the leaf is handed over because it reads the saved markers; on display level 7
    // this leaf belongs to piece 3.
    updateClovers();
    // The cast also copes with a null or different composition delegate, which then simply hears
    // nothing of the leaf.
    if (auto* lucky = dynamic_cast<LevelCompositionDelegateLucky*>(compositionDelegate.get()))
        lucky->collectCloverLeaf();
    return true;
}

void GameModeControllerLucky::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item || !item->isSafe)
        return;
    // A full clover is left out, so taking one does not move the last safe point.
    if (item->type != Type::Prismhop && item->type != Type::Star && item->type != Type::KeyPiece)
        return;
    lastCollectedItem = item;
    // Without an active ball the earlier safe colour stays, though the item and position are still
    // updated.
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    lastSafePos = item->transform()->position();
}

bool GameModeControllerLucky::dragStart(engine::GameObject* object, engine::Vec3 dragPos,
                                        engine::Vec2 screenPos) {
    GameModeControllerVerticalConstantMotion::dragStart(object, dragPos, screenPos);
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
    // The clover tutorial has no controls of its own: left up, its text would stand over the whole level.
    if (cloverTutorialDialog && cloverTutorialDialog->isShown())
        cloverTutorialDialog->hide(true);
    return true;
}

void GameModeControllerLucky::updateBallAndObstacleSpeedEndless() {
    GameModeControllerVerticalConstantMotion::updateBallAndObstacleSpeedEndless();
    updateLevelItemSpeeds();
}

engine::AudioSource* GameModeControllerLucky::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
